#pragma once

// Screens that open or answer screens of another part of the program, where the lower part may not
// include the higher one: the finders' hand-backs to their openers and the account ledger's
// openers of source documents. The program and the screen tests link them once at start.
void LinkScreens();

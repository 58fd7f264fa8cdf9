/*
 * Switches the library's marked symbols between export and import through AMBRELO_LIBRARY.
 */
#pragma once
#include <QtGlobal>

#if defined(AMBRELO_LIBRARY)
#define AMBRELO_EXPORT Q_DECL_EXPORT
#else
#define AMBRELO_EXPORT Q_DECL_IMPORT
#endif

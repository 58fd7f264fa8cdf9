#pragma once

#include "platform/dao/Database.h"
#include "platform/errors/Result.h"

#include <QString>

// Registering a new company in the registry Firma.mdb: the checks of the new-company screen and
// the files it writes, in an order that changes nothing before every check has passed.

// A company code names files and folders: letters, digits, "-" and "_" only.
bool IsValidFirmaKodu(const QString& code);

enum class CompanyFile {
    Company, // a company database: it holds a table TBLCARIDEFTER2 (in any letter case)
    Foreign, // a database of another kind
};

// What an existing file is; fails with why when it is not a database, damaged or in use.
failure::Result<CompanyFile> InspectCompanyFile(const QString& path);

struct NewCompany {
    QString code;
    QString name;
    QString password;
    QString passwordAgain;
    QString folder;        // the chosen file's folder, ending in a separator; "" when none is chosen
    bool visible = true;
    bool existing = false; // the chosen file exists: it is adopted, or replaced when replace is set
    bool replace = false;
};

struct NewCompanyResult {
    enum Kind {
        Saved,
        CodeMissing,
        NameMissing,
        PasswordsDiffer,
        FileMissing,
        CodeTaken,
        RegisteredElsewhere, // the chosen file is registered under another code
    };
    Kind kind = Saved;
};

// Checks the new company in the screen's order, then registers it: the template is copied to
// <folder><code>.mdb (a new file, or over the existing one when replace is set) and the registry
// row is written, both or neither. A failure tells why; nothing was changed.
failure::Result<NewCompanyResult> CreateCompany(dao::Database& registry, const NewCompany& company, const QString& templatePath);

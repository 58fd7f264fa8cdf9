/*
 * Builds a database file from an SQL script named on the command line; the exit code is 0 when it
 * was made or skipped, 1 when the build failed and 2 for a wrong argument count.
 */
#include "platform/dao/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

// mkschema [--if-missing] <file.sql> <target.mdb>
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool ifMissing = args.removeAll(QStringLiteral("--if-missing")) > 0;
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: mkschema [--if-missing] <file.sql> <target.mdb>\n");
        return 2;
    }
    if (ifMissing && QFile::exists(args[1]))
        return 0;
    if (const failure::Result<> made = dao::createDatabaseFromSqlFile(args[0], args[1]); !made.ok()) {
        std::fprintf(stderr, "mkschema: %s\n", qPrintable(made.error()));
        return 1;
    }
    return 0;
}

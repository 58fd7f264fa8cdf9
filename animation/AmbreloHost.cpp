// A small host window for the control: loads the library at run time through its factory and drives
// the control through its published methods and properties.
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QVBoxLayout>

// If the factory can't be found, the window shows only the error text. Otherwise main builds the
// control and its buttons, asks for a first picture and runs the event loop.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/Ambrelo"));
    using Factory = QWidget* (*)(QWidget*);
    // resolve() loads the library on demand and gives null when either the loading or the lookup
    // fails, so one test covers both.
    const auto create = reinterpret_cast<Factory>(library.resolve("CreateAmbrelo"));
    if (!create) {
        QLabel failure(library.errorString());
        failure.show();
        return app.exec();
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Ambrelo"));
    // The window becomes the control's parent and deletes it. Both go before app, which is
    // declared first.
    QWidget* control = create(&window);
    control->setMinimumSize(240, 180);
    control->setProperty("AutoPlay", true);
    control->setProperty("BorderStyle", 1);

    const auto call = [control](const char* method) { QMetaObject::invokeMethod(control, method); };
    const auto load = [control](const QString& file) {
        bool loaded = false;
        // The method is looked up by name at run time, so its name and argument types must match
        // the control's. loaded stays false when the call fails.
        QMetaObject::invokeMethod(control, "LoadFromFile", Q_RETURN_ARG(bool, loaded), Q_ARG(QString, file));
        return loaded;
    };

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const QString& text, auto action) {
        auto* button = new QPushButton(text);
        QObject::connect(button, &QPushButton::clicked, action);
        buttons->addWidget(button);
    };
    // The handlers capture locals of main by reference, which stay alive until exec() returns.
    addButton(QStringLiteral("Aç..."), [&] {
        const QString file = QFileDialog::getOpenFileName(&window, QString(), QString(), QStringLiteral("GIF (*.gif)"));
        if (!file.isEmpty())
            load(file);
    });
    addButton(QStringLiteral("Oynat"), [&] { call("Play"); });
    addButton(QStringLiteral("Duraklat"), [&] { call("Pause"); });
    addButton(QStringLiteral("Başa Sar"), [&] { call("Rewind"); });
    addButton(QStringLiteral("Sonraki Kare"), [&] { call("NextFrame"); });

    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(control, 1);
    layout->addLayout(buttons);
    window.show();

    // A first argument is opened as a file; without one the control is asked for the GIF resource
    // SPINNER.
    if (argc > 1) {
        load(QString::fromLocal8Bit(argv[1]));
    } else {
        bool loaded = false;
        QMetaObject::invokeMethod(control, "LoadFromResource", Q_RETURN_ARG(bool, loaded),
                                  Q_ARG(QString, QStringLiteral("SPINNER")), Q_ARG(QString, QStringLiteral("GIF")));
    }
    return app.exec();
}

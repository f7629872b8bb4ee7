// Qt's own texts after the programs' start-up has installed Qt's
// translations: run once per locale (CMakeLists.txt), each run told the
// language its locale speaks, so that a locale that did not take (a run
// left in English) fails instead of passing as English.
#include "guitest.h"
#include "qt_translations.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QtTest>
#include <cstring>
#include <memory>
#include <utility>

namespace {

enum class QtText { FirstMenuEntry, LastMenuEntry, OkButton };

// The text as the user meets it, without the shortcut a menu entry shows
// after a tab.
QString Shown(QtText which) {
    if (which == QtText::OkButton) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Ok);
        return box.button(QMessageBox::Ok)->text();
    }
    QLineEdit field;
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    const QList<QAction*> entries = menu->actions();
    const QAction* entry = which == QtText::FirstMenuEntry ? entries.front() : entries.back();
    return entry->text().section(QLatin1Char('\t'), 0, 0);
}

} // namespace

Q_DECLARE_METATYPE(QtText)

class QtTranslationsTest : public QObject {
    Q_OBJECT

public:
    QtTranslationsTest(QString language, bool installed)
        : language_(std::move(language))
        , installed_(installed) {}

private slots:
    void systemLocaleSpeaksTheRunsLanguage();
    void qtTextsSpeakIt_data();
    void qtTextsSpeakIt();

private:
    QString language_; // "en" or "es"
    bool installed_;
};

void QtTranslationsTest::systemLocaleSpeaksTheRunsLanguage() {
    QCOMPARE(QLocale::system().name().left(2), language_);
    // Qt's texts are English as written (its English catalogue is empty).
    if (language_ == QLatin1String("en")) {
        return;
    }
    QVERIFY2(installed_,
             qPrintable(QStringLiteral("no qtbase translation for %1 in %2")
                            .arg(QLocale::system().name(), captools::QtTranslationsFolder())));
}

void QtTranslationsTest::qtTextsSpeakIt_data() {
    QTest::addColumn<QtText>("text");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("spanish");
    testsupport::AddRow("context menu's Undo", QtText::FirstMenuEntry, QStringLiteral("&Undo"),
                        QStringLiteral("&Deshacer"));
    testsupport::AddRow("context menu's Select All", QtText::LastMenuEntry,
                        QStringLiteral("Select All"), QStringLiteral("Seleccionar todo"));
    testsupport::AddRow("message box's OK", QtText::OkButton, QStringLiteral("OK"),
                        QStringLiteral("Aceptar"));
}

void QtTranslationsTest::qtTextsSpeakIt() {
    QFETCH(QtText, text);
    QFETCH(QString, english);
    QFETCH(QString, spanish);
    QCOMPARE(Shown(text), language_ == QLatin1String("es") ? spanish : english);
}

// qt_translations_tests LANGUAGE [QT TEST OPTIONS...]: the locale comes from
// the environment, as the programs take it.
int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "en") != 0 && std::strcmp(argv[1], "es") != 0)) {
        qCritical("usage: qt_translations_tests en|es [Qt Test options]");
        return 2;
    }
    const QString language = testsupport::TakeFirstArgument(argc, argv);
    testsupport::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    const bool installed = captools::InstallQtTranslations(app);
    QtTranslationsTest test(language, installed);
    return QTest::qExec(&test, argc, argv);
}

#include "qt_translations_tests.moc"

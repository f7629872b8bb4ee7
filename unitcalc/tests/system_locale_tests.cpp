// The converter as it starts in the user's locale, read from the environment
// as the program reads it (the window tests pin the C locale and pass the
// separator in): "2", ".", "5" typed into the first box. Run once per locale
// (CMakeLists.txt) and told the first row's text expected there.
#include "form1.h"
#include "guitest.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QtTest>
#include <utility>

class SystemLocaleTest : public QObject {
    Q_OBJECT

public:
    explicit SystemLocaleTest(QString firstRow)
        : firstRow_(std::move(firstRow)) {}

private slots:
    void periodTypedInTheUsersLocale() {
        unitcalc::Form1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* const input = form.findChild<QLineEdit*>(QStringLiteral("Text1_0"));
        auto* const output = form.findChild<QLineEdit*>(QStringLiteral("Text2_0"));
        QVERIFY(input != nullptr && output != nullptr);
        QTest::keyClicks(input, QStringLiteral("2.5"));
        QVERIFY2(output->text() == firstRow_,
                 qPrintable(QStringLiteral("in %1: \"%2\", expected \"%3\"")
                                .arg(QLocale::system().name(), output->text(), firstRow_)));
    }

private:
    QString firstRow_;
};

// system_locale_tests FIRST_ROW [QT TEST OPTIONS...]
int main(int argc, char** argv) {
    if (argc < 2) {
        qCritical("usage: system_locale_tests FIRST_ROW [Qt Test options]");
        return 2;
    }
    const QString firstRow = testsupport::TakeFirstArgument(argc, argv);
    testsupport::UseOffscreenUnlessChosen();
    QApplication app(argc, argv);
    SystemLocaleTest test(firstRow);
    return QTest::qExec(&test, argc, argv);
}

#include "system_locale_tests.moc"

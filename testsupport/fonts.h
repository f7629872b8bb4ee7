// Shared by the window tests of both programs: which face a control's text
// is drawn in, where the designed faces may be missing.
#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtTest>
#include <algorithm>

namespace testsupport {

// The widget's font names the designed face, and resolves to the first of
// its named faces that is installed: the designed face or a metric-compatible
// stand-in, never the system's default face, and one that scales smoothly
// with the screen rather than a bitmap face.
inline void VerifyResolvedFace(const QWidget& widget, const QString& designedFace) {
    const QStringList named = widget.font().families();
    QVERIFY2(named.contains(designedFace), qPrintable(named.join(", ")));
    const auto installed = std::find_if(named.cbegin(), named.cend(), [](const QString& face) {
        return QFontDatabase::hasFamily(face);
    });
    QVERIFY2(installed != named.cend(), qPrintable("none installed of " + named.join(", ")));
    const QString resolved = QFontInfo(widget.font()).family();
    QCOMPARE(resolved, *installed);
    QVERIFY2(QFontDatabase::isSmoothlyScalable(resolved), qPrintable(resolved));
}

} // namespace testsupport

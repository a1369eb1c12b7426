// The shared advances of a font's texts give what measuring each text anew
// gives, the first time and every time after.
#include "diagrams/figures/measured_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

TEST(TextAdvances, GiveWhatMeasuringAnewGivesEveryTime) {
    QFont font = QGuiApplication::font();
    font.setPixelSize(13);
    TEXT_ADVANCES advances(font);
    const QFontMetrics metrics(font);
    const QStringList texts{QString(),
                            QStringLiteral("exists"),
                            QStringLiteral("cr_T55,"),
                            QStringLiteral("cr_T55"),
                            QStringLiteral("Ärger über Öl"),
                            QStringLiteral("WAVE AV To"),
                            QString(5000, QLatin1Char('W'))};
    for (int round = 0; round < 2; ++round)
        for (const QString& text : texts) {
            EXPECT_EQ(advances.advance(text), metrics.horizontalAdvance(text))
                << round << " " << text.left(20).toStdString();
            EXPECT_EQ(advances.width(text), text_width(metrics, text)) << round << " " << text.left(20).toStdString();
        }
    // A text changed where it stands after it was measured is measured as it
    // reads now.
    QString changing = QStringLiteral("il");
    changing.detach();
    ASSERT_EQ(advances.advance(changing), metrics.horizontalAdvance(changing));
    changing[0] = QLatin1Char('W');
    EXPECT_EQ(advances.advance(changing), metrics.horizontalAdvance(changing));
    // A figure's measure taken from them follows its text.
    MEASURED_TEXT measured;
    EXPECT_EQ(measured.width(advances, QStringLiteral("exists")), metrics.horizontalAdvance(QStringLiteral("exists")));
    EXPECT_EQ(measured.width(advances, QStringLiteral("ended")), metrics.horizontalAdvance(QStringLiteral("ended")));
}

}  // namespace

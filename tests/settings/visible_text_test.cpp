// The visible form of texts: shown whole up to the length, else a prefix
// that splits no surrogate pair and no short cluster, with an ellipsis.
#include "settings/visible_text.h"

#include <gtest/gtest.h>

namespace {

const QString ellipsis = QString(QChar(visible_text_ellipsis));

// U+0301 is a combining accent: any number of them join the character before them into one
// cluster, which is how the cases build clusters of a chosen length.
QString marks(qsizetype count) { return QString(count, QChar(0x0301)); }

TEST(VisibleText, ShortenedWhereItWouldCostMoreThanIsSeen) {
    const QString clef = QString::fromUcs4(U"\U0001D11E");  // a surrogate pair
    // Four emoji of two units each and three joiners, 11 UTF-16 units that form a single cluster.
    const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    struct CASE {
        const char* what;
        QString text;
        QString shown;
    };
    // A cluster that does not fit is dropped whole. In "accents across the length" the last x and
    // its three marks are one cluster, so the x goes too and visible_text_length - 2 letters
    // remain. A cluster longer than visible_cluster_length is cut instead, and the text ends
    // there: "cd" after the 100 marks is not shown.
    const CASE cases[] = {
        {"empty", QString(), QString()},
        {"a name", QStringLiteral("Customer"), QStringLiteral("Customer")},
        {"accents and an emoji sequence", QStringLiteral("Caf\u00e9 e") + marks(2) + family,
         QStringLiteral("Caf\u00e9 e") + marks(2) + family},
        {"as long as is shown", QString(visible_text_length, 'x'), QString(visible_text_length, 'x')},
        {"one longer", QString(visible_text_length + 1, 'x'), QString(visible_text_length, 'x') + ellipsis},
        {"a million characters", QString(1 << 20, 'x'), QString(visible_text_length, 'x') + ellipsis},
        {"a pair across the length", QString(visible_text_length - 1, 'x') + clef + QStringLiteral("y"),
         QString(visible_text_length - 1, 'x') + ellipsis},
        {"a pair at the end of the length", QString(visible_text_length - 2, 'x') + clef + QStringLiteral("y"),
         QString(visible_text_length - 2, 'x') + clef + ellipsis},
        {"accents across the length", QString(visible_text_length - 1, 'x') + marks(3),
         QString(visible_text_length - 2, 'x') + ellipsis},
        {"as many marks as a cluster shows", QStringLiteral("a") + marks(visible_cluster_length - 1),
         QStringLiteral("a") + marks(visible_cluster_length - 1)},
        {"200,000 marks", QStringLiteral("a") + marks(200000),
         QStringLiteral("a") + marks(visible_cluster_length - 1) + ellipsis},
        {"marks in the middle", QStringLiteral("ab") + marks(100) + QStringLiteral("cd"),
         QStringLiteral("ab") + marks(visible_cluster_length - 1) + ellipsis},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(visible_text(c.text), c.shown);
        EXPECT_EQ(visible_text(QStringView(c.text)), c.shown);
        // A text counts as whole exactly when its visible form equals it.
        EXPECT_EQ(is_visible_whole(c.text), c.shown == c.text);
        // No case holds a line break, so the form by lines must agree with the form of a single
        // text.
        EXPECT_EQ(visible_lines(c.text), c.shown);
    }
}

TEST(VisibleText, WholeTextsAreSharedNotCopied) {
    const QString name = QStringLiteral("Customer");
    // Equal data pointers prove that the result shares the buffer of the text, which an equality
    // check could not tell.
    EXPECT_EQ(visible_text(name).constData(), name.constData());
    const QString message = QStringLiteral("line one\nline two");
    EXPECT_EQ(visible_lines(message).constData(), message.constData());
}

TEST(VisibleText, EachLineOfAMessage) {
    const QString long_line(visible_text_length + 5, 'n');
    const QString message = QStringLiteral("The name\n") + long_line + QStringLiteral("\nexists already.\n");
    // Only the line that is too long is cut; the lines around it and the line breaks stay, the
    // last break included.
    EXPECT_EQ(visible_lines(message), QStringLiteral("The name\n") + QString(visible_text_length, 'n') + ellipsis +
                                          QStringLiteral("\nexists already.\n"));
    // 500 lines of 7 characters make 3500 in all, and nothing is cut: the length limit counts for
    // a line, not for the message.
    const QString many_short_lines = QStringLiteral("a line\n").repeated(500);
    EXPECT_EQ(visible_lines(many_short_lines), many_short_lines);
    // A message or report costs what its window can hold, however many lines
    // a name brings: the lines after the first visible_line_count are one
    // line of the ellipsis.
    const QString most_lines = QStringLiteral("a line\n").repeated(visible_line_count);
    // The text ends in a line break, and the empty rest after it does not count as a further line.
    EXPECT_EQ(visible_lines(most_lines), most_lines);
    const QString million_lines = QStringLiteral("a line\n").repeated(1000000);
    EXPECT_EQ(visible_lines(million_lines), most_lines + ellipsis);
    const QString million_breaks(1000000, QLatin1Char('\n'));
    // Empty lines use up the line count like any others.
    EXPECT_EQ(visible_lines(million_breaks), QString(visible_line_count, QLatin1Char('\n')) + ellipsis);
}

// The form is made once per change of the text.
TEST(VisibleText, KeptFormFollowsTheText) {
    VISIBLE_TEXT kept;
    // Longer than is shown, so the form needs a buffer of its own, and an unchanged pointer below
    // means it was not made again.
    const QString first = QString(2 * visible_text_length, 'a');
    const QString& shown = kept.of(first);
    EXPECT_EQ(shown, QString(visible_text_length, 'a') + ellipsis);
    const QChar* made = shown.constData();
    EXPECT_EQ(kept.of(first).constData(), made);
    // An equal text in other memory is the same text.
    QString copy = first;
    // Detaching gives the copy its own memory, so the kept form must be matched by content and not
    // by address.
    copy.detach();
    EXPECT_EQ(kept.of(copy).constData(), made);
    EXPECT_EQ(kept.of(QStringLiteral("B")), QStringLiteral("B"));
}

}  // namespace

#include "persistence/xml_parse.h"

#include <QHash>
#include <QHashFunctions>
#include <QIODevice>
#include <QStringConverter>
#include <QStringDecoder>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace {

constexpr std::size_t name_cache_size = 512;
constexpr std::size_t value_cache_size = 4096;
// Longer values are seldom repeated and are copied each time.
constexpr qsizetype shared_value_length = 8;

QString with_position(const QString& message, const QXmlStreamReader& reader) {
    return QStringLiteral("%1 (line %2, column %3)").arg(message).arg(reader.lineNumber()).arg(reader.columnNumber());
}

// The first place at or after from that holds one of the units of the set;
// size when none. Bytes are compared sixteen at a time.
template <class UNIT, std::size_t N>
qsizetype find_any(const UNIT* text, qsizetype from, qsizetype size, const char (&set)[N]) {
    static_assert(N >= 2, "a set of at least one unit, and its terminating zero");
    constexpr std::size_t count = N - 1;
    qsizetype i = from;
#if defined(__SSE2__)
    if constexpr (sizeof(UNIT) == 1) {
        __m128i wanted[count];
        for (std::size_t k = 0; k < count; ++k) wanted[k] = _mm_set1_epi8(set[k]);
        for (; i + 16 <= size; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            __m128i hit = _mm_cmpeq_epi8(block, wanted[0]);
            for (std::size_t k = 1; k < count; ++k) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, wanted[k]));
            if (const int mask = _mm_movemask_epi8(hit); mask != 0) return i + __builtin_ctz(unsigned(mask));
        }
    }
#endif
    for (; i < size; ++i)
        for (std::size_t k = 0; k < count; ++k)
            if (text[i] == static_cast<UNIT>(set[k])) return i;
    return size;
}

// A set of ASCII units, as a table. The sets are of delimiters below the
// letters, which are told apart by one comparison.
struct XML_STOPS {
    bool at[128] = {};
    unsigned highest = 0;
    constexpr explicit XML_STOPS(const char* set) {
        for (; *set != 0; ++set) {
            const auto u = static_cast<unsigned char>(*set);
            at[u] = true;
            highest = u > highest ? u : highest;
        }
    }
    template <class UNIT>
    constexpr bool stops(UNIT c) const {
        const auto u = static_cast<std::make_unsigned_t<UNIT>>(c);
        return u <= highest && at[u];
    }
};

// What ends the name of a start tag.
constexpr XML_STOPS name_end_stops(" \t\n\r/><=\"'");
// What ends a name or a value inside a start tag.
constexpr XML_STOPS tag_stops("\"'=><");

// The different names a document uses, as written: each a run of its
// units, which stay where they are for the whole pass. Open addressing,
// the table at most half full.
template <class UNIT>
class XML_NAME_SET {
public:
    std::size_t size() const { return count_; }

    void insert(const UNIT* name, std::size_t length) {
        // Names come again and again: the last one met of each length, first
        // and last unit is looked at first.
        const auto unit = [](UNIT c) { return std::size_t(static_cast<std::make_unsigned_t<UNIT>>(c)); };
        RECENT& recent = recent_[(length * 31 + unit(name[0]) * 7 + unit(name[length - 1])) % recent_.size()];
        if (recent.length == length && same(name, recent.name, length)) return;
        recent = RECENT{name, length};
        const std::uint32_t hash = hash_of(name, length);
        if (slots_.empty()) slots_.resize(64);
        std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            SLOT& slot = slots_[at];
            if (slot.name == nullptr) break;
            if (slot.hash == hash && slot.length == length && std::equal(slot.name, slot.name + length, name)) return;
        }
        if (2 * (count_ + 1) > slots_.size()) {
            std::vector<SLOT> old(slots_.size() * 2);
            old.swap(slots_);
            mask = slots_.size() - 1;
            for (const SLOT& each : old)
                if (each.name != nullptr) place(each, mask);
        }
        place(SLOT{name, length, hash}, mask);
        ++count_;
    }

private:
    // Names are short: compared unit by unit, without a call.
    static bool same(const UNIT* a, const UNIT* b, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }

    // Bytes eight at a time (the last eight for what is left over); other
    // units one at a time.
    static std::uint32_t hash_of(const UNIT* name, std::size_t length) {
        constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
        std::uint64_t hash = (std::uint64_t(length) + 1) * k;
        const auto mix = [&](std::uint64_t word) {
            hash = (hash ^ word) * k;
            hash ^= hash >> 29;
        };
        if constexpr (sizeof(UNIT) == 1) {
            std::size_t at = 0;
            std::uint64_t word = 0;
            for (; at + 8 <= length; at += 8) {
                std::memcpy(&word, name + at, 8);
                mix(word);
            }
            if (at < length) {
                word = 0;
                if (length >= 8)
                    std::memcpy(&word, name + length - 8, 8);
                else
                    for (std::size_t i = 0; i < length; ++i) word = word << 8 | static_cast<unsigned char>(name[i]);
                mix(word);
            }
        } else {
            for (std::size_t at = 0; at < length; ++at) mix(std::uint64_t(name[at]));
        }
        return std::uint32_t(hash >> 32);
    }

    struct SLOT {
        const UNIT* name = nullptr;
        std::size_t length = 0;
        std::uint32_t hash = 0;
    };

    void place(const SLOT& slot, std::size_t mask) {
        std::size_t at = slot.hash & mask;
        while (slots_[at].name != nullptr) at = (at + 1) & mask;
        slots_[at] = slot;
    }

    struct RECENT {
        const UNIT* name = nullptr;
        std::size_t length = 0;
    };

    std::vector<SLOT> slots_;
    std::size_t count_ = 0;
    std::array<RECENT, 256> recent_{};
};

// The first place at or after from where the word starts; size when none.
template <class UNIT>
qsizetype find_word(const UNIT* text, qsizetype from, qsizetype size, const char* word) {
    const std::size_t n = std::strlen(word);
    if constexpr (sizeof(UNIT) == 1) {
        const void* at = memmem(text + from, std::size_t(size - from), word, n);
        return at == nullptr ? size : static_cast<const UNIT*>(at) - text;
    } else {
        const auto equal = [](UNIT a, char b) { return a == static_cast<UNIT>(b); };
        return std::search(text + from, text + size, word, word + n, equal) - text;
    }
}

// Whether the unit may stand in the name of an entity reference, as far as
// the pass needs to tell: anything but the blanks and delimiters that end a
// name.
template <class UNIT>
bool in_reference_name(UNIT c) {
    return !(c == ';' || c == '&' || c == '%' || c == '<' || c == '>' || c == '"' || c == '\'' || c == ' ' ||
             c == '\t' || c == '\n' || c == '\r');
}

// The units as a string: each byte one character (bytes of an 8-bit
// encoding; a UTF-8 sequence gives as many characters as it has bytes,
// never fewer than it means), or the UTF-16 units themselves.
QString units_text(const char* text, qsizetype size) { return QString::fromLatin1(text, size); }

QString units_text(const char16_t* text, qsizetype size) { return QString(reinterpret_cast<const QChar*>(text), size); }

const char16_t* units_of(const QString& text) { return reinterpret_cast<const char16_t*>(text.constData()); }

bool is_predefined_entity(QStringView name) {
    return name == u"lt" || name == u"gt" || name == u"amp" || name == u"apos" || name == u"quot";
}

// The replacement text of an internal entity: its literal value with the
// character references replaced by their characters. References to general
// entities stay as written; they are expanded where the entity is used.
QString replacement_text(QStringView literal) {
    QString out;
    out.reserve(literal.size());
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] == u'&' && i + 1 < literal.size() && literal[i + 1] == u'#') {
            const qsizetype end = literal.indexOf(u';', i + 2);
            if (end > i + 2) {
                const QStringView digits = literal.mid(i + 2, end - i - 2);
                bool ok = false;
                const uint code = digits.startsWith(u'x') ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
                if (ok && code <= 0x10FFFF) {
                    if (QChar::requiresSurrogates(code)) {
                        out += QChar(QChar::highSurrogate(code));
                        out += QChar(QChar::lowSurrogate(code));
                    } else {
                        out += QChar(char16_t(code));
                    }
                    i = end;
                    continue;
                }
            }
        }
        out += literal[i];
    }
    return out;
}

// The general entities of a document's internal subset and how many
// characters a reference to each expands into, the references in its text
// expanded in turn.
class XML_ENTITY_TABLE {
public:
    // Sizes are counted up to the limit; anything larger counts as limit + 1.
    explicit XML_ENTITY_TABLE(qint64 limit) : limit_(limit) {}

    bool empty() const { return entities_.empty(); }

    // The first declaration of a name is the one that counts.
    void declare(const QString& name, QStringView literal) {
        if (index_.contains(name)) return;
        index_.insert(name, int(entities_.size()));
        entities_.push_back(ENTITY{replacement_text(literal)});
    }

    // The characters a reference to the name gives: its entity's expansion,
    // 1 for a predefined entity, none for a name that is not declared (the
    // parser refuses it).
    qint64 expansion(const QString& name) {
        const auto at = index_.constFind(name);
        if (at == index_.cend()) return is_predefined_entity(name) ? 1 : 0;
        return expansion_of(*at);
    }

private:
    struct ENTITY {
        QString text;
        qint64 size = -1;  // not known yet
        bool busy = false;
    };

    // Walks the entity's text and, depth first without recursion, the texts
    // of the entities it refers to. A reference back to an entity being
    // walked (which the parser refuses) counts as more than the limit.
    qint64 expansion_of(int root) {
        if (entities_[std::size_t(root)].size >= 0) return entities_[std::size_t(root)].size;
        struct FRAME {
            int entity;
            qsizetype at;
            qint64 total;
        };
        std::vector<FRAME> stack;
        const auto open = [&](int entity) {
            entities_[std::size_t(entity)].busy = true;
            stack.push_back(FRAME{entity, 0, 0});
        };
        open(root);
        while (!stack.empty()) {
            FRAME& frame = stack.back();
            const QString& text = entities_[std::size_t(frame.entity)].text;
            int below = -1;
            while (frame.at < text.size() && frame.total <= limit_) {
                const qsizetype amp = text.indexOf(u'&', frame.at);
                if (amp < 0) {
                    frame.total += text.size() - frame.at;
                    frame.at = text.size();
                    break;
                }
                frame.total += amp - frame.at;
                qsizetype end = amp + 1;
                while (end < text.size() && in_reference_name(text[end].unicode())) ++end;
                if (end == amp + 1 || end >= text.size() || text[end] != u';') {
                    frame.total += 1;
                    frame.at = amp + 1;
                    continue;
                }
                frame.at = end + 1;
                const QStringView name = QStringView(text).mid(amp + 1, end - amp - 1);
                if (name.startsWith(u'#')) {
                    frame.total += 1;
                    continue;
                }
                const auto found = index_.constFind(name.toString());
                if (found == index_.cend()) {
                    frame.total += is_predefined_entity(name) ? 1 : 0;
                    continue;
                }
                ENTITY& entity = entities_[std::size_t(*found)];
                if (entity.size >= 0)
                    frame.total += entity.size;
                else if (entity.busy)
                    frame.total = limit_ + 1;
                else {
                    below = *found;
                    break;
                }
            }
            if (below >= 0) {
                open(below);  // (frame is not used after this)
                continue;
            }
            const qint64 size = std::min(frame.total, limit_ + 1);
            ENTITY& done = entities_[std::size_t(frame.entity)];
            done.size = size;
            done.busy = false;
            stack.pop_back();
            if (!stack.empty()) stack.back().total += size;
        }
        return entities_[std::size_t(root)].size;
    }

    qint64 limit_;
    QHash<QString, int> index_;
    std::vector<ENTITY> entities_;
};

// What one pass over a document's text finds: the refusal of a document that
// would cost the parser more than any file of ours may (empty when there is
// none), and whether a document type declaration stands outside comments,
// character data and processing instructions.
struct XML_PRESCAN {
    QString refusal;
    bool has_doctype = false;
};

// One pass over the text, in code units (bytes of an ASCII-compatible
// encoding or UTF-16 units), that refuses before the parse
// - a start tag with more than xml_max_attributes attributes, counted by its
//   '=' signs outside quoted values;
// - an internal subset that declares more than xml_max_attributes attributes
//   (the parser compares each declaration with all those before it) or
//   refers to a parameter entity (whose text could declare anything);
// - a document whose references to the entities of its internal subset
//   expand, all together, into more than xml_expansion_limit characters;
// - a quoted value (of an attribute, or of a declaration), a run of
//   character data between markup, a CDATA section, a comment or a
//   processing instruction longer than xml_max_text_length characters as
//   written;
// - a document whose start tags hold more than xml_max_names different
//   names of elements and attributes, as written.
// Comments, character data, processing instructions and declarations are
// passed over as the parser passes over them.
//
// The pass goes from one unit that matters to the next by searches; lines
// are counted only for what is refused.
template <class UNIT>
class XML_PRESCANNER {
public:
    // latin1: the bytes of an 8-bit text are each a character; else they
    // are UTF-8, whose sequences are one character each.
    XML_PRESCANNER(const UNIT* text, qsizetype size, bool latin1) : text_(text), size_(size), latin1_(latin1) {}

    XML_PRESCAN run() {
        // Where the character data since the last markup starts.
        qsizetype text_start = 0;
        while (i_ < size_ && found_.refusal.isEmpty()) {
            i_ = entities_.empty() ? find_any(text_, i_, size_, "<") : find_any(text_, i_, size_, "<&");
            // (A run is measured once, where it ends.)
            if ((i_ >= size_ || text_[i_] == '<') && too_long(text_start, std::min(i_, size_))) {
                refuse(QStringLiteral("A text is longer than %1 characters").arg(xml_max_text_length), text_start);
                break;
            }
            if (i_ >= size_) break;
            const UNIT next = i_ + 1 < size_ ? text_[i_ + 1] : UNIT(0);
            if (text_[i_] == '&') {
                i_ = reference(i_);
                continue;
            }
            if (next == '!') {
                if (starts(i_, "<!--")) {
                    skip_text_past(i_ + 4, "-->", "A comment");
                } else if (starts(i_, "<![CDATA[")) {
                    skip_text_past(i_ + 9, "]]>", "A CDATA section");
                } else if (starts(i_, "<!DOCTYPE")) {
                    found_.has_doctype = true;
                    doctype(i_ + 9);
                } else {
                    declaration_end(i_ + 2);
                }
            } else if (next == '?') {
                skip_text_past(i_ + 2, "?>", "A processing instruction");
            } else if (next == '/') {
                declaration_end(i_ + 2);
            } else {
                start_tag();
                // (It stops at the tag's '>'.)
                if (i_ < size_ && text_[i_] == '>') ++i_;
            }
            text_start = i_;
        }
        return found_;
    }

private:
    bool starts(qsizetype at, const char* word) const {
        for (qsizetype k = 0; word[k] != 0; ++k)
            if (at + k >= size_ || text_[at + k] != static_cast<UNIT>(word[k])) return false;
        return true;
    }

    qsizetype line_at(qsizetype at) const {
        return 1 + qsizetype(std::count(text_, text_ + std::min(at, size_), static_cast<UNIT>('\n')));
    }

    void refuse(const QString& message, qsizetype at) {
        if (found_.refusal.isEmpty()) found_.refusal = QStringLiteral("%1 (line %2)").arg(message).arg(line_at(at));
        i_ = size_;
    }

    // Moves past the next occurrence of end.
    void skip_past(qsizetype from, const char* end) {
        i_ = std::min(size_, find_word(text_, from, size_, end) + qsizetype(std::strlen(end)));
    }

    // The same past a text that ends there, which what names (a comment,
    // say) may not be longer than xml_max_text_length characters.
    void skip_text_past(qsizetype from, const char* end, const char* what) {
        const qsizetype found = find_word(text_, from, size_, end);
        if (too_long(from, found)) {
            refuse(QStringLiteral("%1 is longer than %2 characters").arg(QLatin1String(what)).arg(xml_max_text_length),
                   from);
            return;
        }
        i_ = std::min(size_, found + qsizetype(std::strlen(end)));
    }

    // Whether the units from begin to end hold more than
    // xml_max_text_length characters. Only a run of more units than that
    // is counted.
    bool too_long(qsizetype begin, qsizetype end) const {
        if (end - begin <= xml_max_text_length) return false;
        qint64 characters = 0;
        if constexpr (sizeof(UNIT) == 1) {
            if (latin1_) return true;
            // (The bytes that do not continue a UTF-8 sequence.)
            for (qsizetype k = begin; k < end; ++k) characters += (static_cast<unsigned char>(text_[k]) & 0xC0) != 0x80;
        } else {
            // (The units that are not the second of a surrogate pair.)
            for (qsizetype k = begin; k < end; ++k) characters += !QChar::isLowSurrogate(text_[k]);
        }
        return characters > xml_max_text_length;
    }

    // The place of the quote that closes the literal opened at open; size
    // when there is none. References in it are counted when asked. A
    // literal longer than xml_max_text_length characters is refused.
    qsizetype literal_end(qsizetype open, bool count_references) {
        const qsizetype end = literal_close(open, count_references);
        if (too_long(open + 1, end)) {
            refuse(QStringLiteral("%1 is longer than %2 characters")
                       .arg(in_start_tag_ ? QStringLiteral("An attribute value") : QStringLiteral("A quoted value"))
                       .arg(xml_max_text_length),
                   open);
            return size_;
        }
        return end;
    }

    qsizetype literal_close(qsizetype open, bool count_references) {
        const bool double_quote = text_[open] == '"';
        qsizetype at = open + 1;
        while (at < size_) {
            if (count_references)
                at = double_quote ? find_any(text_, at, size_, "\"&") : find_any(text_, at, size_, "'&");
            else
                at = double_quote ? find_any(text_, at, size_, "\"") : find_any(text_, at, size_, "'");
            if (at >= size_ || text_[at] != '&') break;
            at = reference(at);
        }
        return at;
    }

    // Counts the general entity reference that may start at the '&'; the
    // place after it (after the '&' alone when there is none).
    qsizetype reference(qsizetype amp) {
        qsizetype end = amp + 1;
        while (end < size_ && in_reference_name(text_[end])) ++end;
        if (end == amp + 1 || end >= size_ || text_[end] != ';' || text_[amp + 1] == '#') return amp + 1;
        if (in_subset_) {
            // Expanded once the subset's entities are all known.
            subset_references_.push_back({amp, end});
        } else {
            total_ += entities_.expansion(units_text(text_ + amp + 1, end - amp - 1));
            if (total_ > xml_expansion_limit) refuse(expansion_message(), amp);
        }
        return end + 1;
    }

    static QString expansion_message() {
        return QStringLiteral("Entity expands to more characters than the entity expansion limit.");
    }

    // A parameter entity reference at the '%', if one starts there.
    bool parameter_reference(qsizetype percent) {
        if (percent + 1 < size_ && in_reference_name(text_[percent + 1])) {
            refuse(QStringLiteral("The document type definition refers to a parameter entity, which is not read"),
                   percent);
            return true;
        }
        return false;
    }

    // From inside a declaration or an end tag to just past its '>'.
    void declaration_end(qsizetype from) {
        qsizetype at = from;
        while ((at = find_any(text_, at, size_, "\"'%>")) < size_) {
            const UNIT d = text_[at];
            if (d == '"' || d == '\'') {
                at = literal_end(at, false) + 1;
            } else if (d == '%') {
                if (in_subset_ && parameter_reference(at)) return;
                ++at;
            } else {
                i_ = at + 1;
                return;
            }
        }
        i_ = size_;
    }

    // From after "<!DOCTYPE" to just past its '>', through the internal subset.
    void doctype(qsizetype from) {
        qsizetype at = from;
        while ((at = find_any(text_, at, size_, "\"'[>")) < size_) {
            const UNIT d = text_[at];
            if (d == '"' || d == '\'') {
                at = literal_end(at, false) + 1;
            } else if (d == '[') {
                subset(at + 1);
                if (!found_.refusal.isEmpty()) return;
                at = i_;
            } else {
                i_ = at + 1;
                return;
            }
        }
        i_ = size_;
    }

    // From after the '[' of the internal subset to just past its ']'.
    void subset(qsizetype from) {
        in_subset_ = true;
        i_ = from;
        while (i_ < size_ && found_.refusal.isEmpty()) {
            i_ = find_any(text_, i_, size_, "<%]");
            if (i_ >= size_) break;
            const UNIT d = text_[i_];
            if (d == ']') {
                ++i_;
                break;
            }
            if (d == '%') {
                if (!parameter_reference(i_)) ++i_;
            } else if (starts(i_, "<!--")) {
                skip_past(i_ + 4, "-->");
            } else if (starts(i_, "<?")) {
                skip_past(i_ + 2, "?>");
            } else if (starts(i_, "<!ENTITY")) {
                entity_declaration(i_ + 8);
            } else if (starts(i_, "<!ATTLIST")) {
                attribute_declaration(i_ + 9);
            } else if (starts(i_, "<!")) {
                declaration_end(i_ + 2);
            } else {
                ++i_;  // a stray '<', which the parser refuses
            }
        }
        in_subset_ = false;
        if (!found_.refusal.isEmpty()) return;
        // The default values of attributes are expanded once, where they are declared.
        for (const auto& [amp, end] : subset_references_) {
            total_ += entities_.expansion(units_text(text_ + amp + 1, end - amp - 1));
            if (total_ > xml_expansion_limit) {
                refuse(expansion_message(), amp);
                return;
            }
        }
        subset_references_.clear();
    }

    static bool is_blank(UNIT c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }


    qsizetype skip_blanks(qsizetype at) const {
        while (at < size_ && is_blank(text_[at])) ++at;
        return at;
    }

    // From after "<!ENTITY": a general entity with a literal value is
    // declared; a parameter entity's or an external entity's is not read.
    void entity_declaration(qsizetype from) {
        qsizetype at = skip_blanks(from);
        bool parameter = false;
        if (at < size_ && text_[at] == '%') {
            parameter = true;
            at = skip_blanks(at + 1);
        }
        const qsizetype name = at;
        while (at < size_ && in_reference_name(text_[at])) ++at;
        const qsizetype name_end = at;
        at = skip_blanks(at);
        if (at < size_ && (text_[at] == '"' || text_[at] == '\'')) {
            const qsizetype end = literal_end(at, false);
            if (!found_.refusal.isEmpty()) return;
            for (qsizetype k = find_any(text_, at + 1, end, "%"); k < end; k = find_any(text_, k + 1, end, "%"))
                if (parameter_reference(k)) return;
            if (!parameter && name_end > name)
                entities_.declare(units_text(text_ + name, name_end - name), units_text(text_ + at + 1, end - at - 1));
            at = end + 1;
        }
        declaration_end(at);
    }

    // From after "<!ATTLIST": each attribute it declares has one default, a
    // literal value or #REQUIRED or #IMPLIED; references in the values
    // are counted.
    void attribute_declaration(qsizetype from) {
        qsizetype at = from;
        while ((at = find_any(text_, at, size_, "\"'#%>")) < size_) {
            const UNIT d = text_[at];
            if (d == '"' || d == '\'') {
                at = literal_end(at, true) + 1;
                ++declared_attributes_;
            } else if (d == '#') {
                if (starts(at, "#REQUIRED") || starts(at, "#IMPLIED")) ++declared_attributes_;
                ++at;
            } else if (d == '%') {
                if (parameter_reference(at)) return;
                ++at;
            } else {
                break;
            }
            if (declared_attributes_ > xml_max_attributes) {
                refuse(QStringLiteral("The document type definition declares more than %1 attributes")
                           .arg(xml_max_attributes),
                       at - 1);
                return;
            }
        }
        i_ = std::min(size_, at + 1);
    }

    // Counts the name written from begin to end (none when empty) among the
    // document's different names; refuses the document at the first name
    // past xml_max_names.
    void count_name(qsizetype begin, qsizetype end, qsizetype at) {
        if (end <= begin) return;
        names_.insert(text_ + begin, std::size_t(end - begin));
        if (names_.size() > std::size_t(xml_max_names))
            refuse(QStringLiteral("The document has more than %1 different names of elements and attributes")
                       .arg(xml_max_names),
                   at);
    }

    void start_tag() {
        const qsizetype tag = i_;
        int attributes = 0;
        const bool count_references = !entities_.empty();
        qsizetype name_end = i_ + 1;
        while (name_end < size_ && !name_end_stops.stops(text_[name_end])) ++name_end;
        count_name(i_ + 1, name_end, tag);
        if (!found_.refusal.isEmpty()) return;
        // Where the text before the next attribute's '=' starts.
        qsizetype after = name_end;
        for (i_ = name_end; (i_ = find_in_tag(i_)) < size_; ++i_) {
            const UNIT d = text_[i_];
            if (d == '"' || d == '\'') {
                in_start_tag_ = true;
                i_ = literal_end(i_, count_references);
                in_start_tag_ = false;
                if (i_ >= size_) break;
                after = i_ + 1;
            } else if (d == '=') {
                if (++attributes > xml_max_attributes) {
                    refuse(QStringLiteral("An element has more than %1 attributes").arg(xml_max_attributes), tag);
                    return;
                }
                const qsizetype begin = skip_blanks(after);
                qsizetype end = i_;
                while (end > begin && is_blank(text_[end - 1])) --end;
                count_name(begin, end, tag);
                if (!found_.refusal.isEmpty()) return;
                after = i_ + 1;
            } else {
                break;  // at a '>' or '<'
            }
        }
    }

    // The next '"', '\'', '=', '>' or '<' at or after from: the names and
    // blanks between a tag's values are short, and are passed over one unit
    // at a time before a longer search.
    qsizetype find_in_tag(qsizetype from) const {
        const qsizetype near_end = std::min(size_, from + 16);
        for (qsizetype at = from; at < near_end; ++at)
            if (tag_stops.stops(text_[at])) return at;
        return near_end < size_ ? find_any(text_, near_end, size_, "\"'=><") : size_;
    }

    const UNIT* text_;
    qsizetype size_;
    bool latin1_;
    qsizetype i_ = 0;
    bool in_start_tag_ = false;
    XML_PRESCAN found_;
    XML_ENTITY_TABLE entities_{xml_expansion_limit};
    bool in_subset_ = false;
    int declared_attributes_ = 0;
    // The different element and attribute names met so far, as written.
    XML_NAME_SET<UNIT> names_;
    // The references in the subset's literals: each '&' and its ';'.
    std::vector<std::pair<qsizetype, qsizetype>> subset_references_;
    qint64 total_ = 0;
};

template <class UNIT>
XML_PRESCAN prescan_xml(const UNIT* text, qsizetype size, bool latin1 = false) {
    return XML_PRESCANNER<UNIT>(text, size, latin1).run();
}

// How the parser is to read a document: the bytes of an 8-bit encoding
// (UTF-8, US-ASCII or ISO-8859-1, whose markup is ASCII bytes), or the text
// of one in UTF-16 or UTF-32 decoded here and given to the parser as text,
// so that the passes before the parse see what it reads. A document in any
// other encoding, or declaring an encoding it is not written in, is refused
// (refusal not empty).
struct XML_INPUT_FORM {
    bool wide = false;
    // Bytes of ISO-8859-1, each a character.
    bool latin1 = false;
    QString text;
    QString refusal;
};

bool is_xml_blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The encoding the XML declaration at the start of the text names: empty
// when there is no declaration or it names none. False when the
// declaration cannot be read as name="value" pairs.
template <class UNIT>
bool declared_encoding(const UNIT* text, qsizetype size, QString& encoding) {
    const auto at_word = [&](qsizetype at, const char* word) {
        for (qsizetype k = 0; word[k] != 0; ++k)
            if (at + k >= size || text[at + k] != static_cast<UNIT>(word[k])) return false;
        return true;
    };
    encoding.clear();
    if (!at_word(0, "<?xml") || size < 6 || !is_xml_blank(char16_t(text[5]))) return true;
    const qsizetype end = find_word(text, 5, size, "?>");
    if (end >= size) return false;
    qsizetype at = 5;
    for (;;) {
        while (at < end && is_xml_blank(char16_t(text[at]))) ++at;
        if (at >= end) return true;
        const qsizetype name = at;
        while (at < end && text[at] != '=' && !is_xml_blank(char16_t(text[at]))) ++at;
        const qsizetype name_end = at;
        while (at < end && is_xml_blank(char16_t(text[at]))) ++at;
        if (at >= end || text[at] != '=' || name_end == name) return false;
        ++at;
        while (at < end && is_xml_blank(char16_t(text[at]))) ++at;
        if (at >= end || (text[at] != '"' && text[at] != '\'')) return false;
        const UNIT quote = text[at];
        const qsizetype value = at + 1;
        at = value;
        while (at < end && text[at] != quote) ++at;
        if (at >= end) return false;
        if (units_text(text + name, name_end - name) == QLatin1String("encoding"))
            encoding = units_text(text + value, at - value);
        ++at;
    }
}

bool named_among(const QString& name, std::initializer_list<const char*> names) {
    for (const char* each : names)
        if (name.compare(QLatin1String(each), Qt::CaseInsensitive) == 0) return true;
    return false;
}

XML_INPUT_FORM input_form(const QByteArray& input) {
    XML_INPUT_FORM form;
    const std::optional<QStringConverter::Encoding> detected = QStringConverter::encodingForData(input, u'<');
    const bool utf16 = detected && (*detected == QStringConverter::Utf16 || *detected == QStringConverter::Utf16LE ||
                                    *detected == QStringConverter::Utf16BE);
    const bool utf32 = detected && (*detected == QStringConverter::Utf32 || *detected == QStringConverter::Utf32LE ||
                                    *detected == QStringConverter::Utf32BE);
    QString encoding;
    bool readable = false;
    if (utf16 || utf32) {
        form.wide = true;
        QStringDecoder decode(*detected);
        form.text = decode(input);
        readable = declared_encoding(units_of(form.text), form.text.size(), encoding);
    } else {
        const qsizetype bom = input.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        readable = declared_encoding(input.constData() + bom, input.size() - bom, encoding);
    }
    if (!readable) {
        form.refusal = QStringLiteral("The XML declaration cannot be read (line 1)");
        return form;
    }
    if (encoding.isEmpty()) return form;
    const QString shown = encoding.size() > 40 ? encoding.left(40) + QStringLiteral("...") : encoding;
    if (!named_among(encoding, {"UTF-8", "US-ASCII", "ISO-8859-1", "latin1", "UTF-16", "UTF-16LE", "UTF-16BE", "UTF-32",
                                "UTF-32LE", "UTF-32BE"})) {
        form.refusal = QStringLiteral("The encoding %1 is not read: a document must be in UTF-8, UTF-16, UTF-32, "
                                      "ISO-8859-1 or US-ASCII (line 1)")
                           .arg(shown);
        return form;
    }
    form.latin1 = !form.wide && named_among(encoding, {"ISO-8859-1", "latin1"});
    const bool fits = utf16   ? named_among(encoding, {"UTF-16", "UTF-16LE", "UTF-16BE"})
                      : utf32 ? named_among(encoding, {"UTF-32", "UTF-32LE", "UTF-32BE"})
                              : named_among(encoding, {"UTF-8", "US-ASCII", "ISO-8859-1", "latin1"});
    if (!fits)
        form.refusal =
            QStringLiteral("The document declares the encoding %1, in which it is not written (line 1)").arg(shown);
    return form;
}

QString run_parse(QXmlStreamReader& reader, XML_PARSE_STAGE& first, const XML_TREE_BUILDER& builder) {
    reader.setNamespaceProcessing(true);
    reader.setEntityExpansionLimit(xml_entity_expansion_limit);
    // No entity resolver is set: external entities are never fetched.
    reader.setEntityResolver(nullptr);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError()) break;
        if (!first.on_token(reader)) return builder.error_message();
    }
    if (reader.hasError()) return with_position(reader.errorString(), reader);
    return QString();
}

}  // namespace

XML_TREE_BUILDER::XML_TREE_BUILDER() { open_.reserve(64); }

QString XML_TREE_BUILDER::intern(QStringView text) {
    if (text.isEmpty()) return QString();
    // (Made at the first name: the faster parser shares its names itself.)
    if (names_.empty()) names_.resize(name_cache_size);
    QString& slot = names_[qHash(text) % name_cache_size];
    if (slot != text) slot = text.toString();
    return slot;
}

QString XML_TREE_BUILDER::intern_value(QStringView text) {
    if (text.isEmpty() || text.size() > shared_value_length) return text.toString();
    if (values_.empty()) values_.resize(value_cache_size);
    QString& slot = values_[qHash(text) % value_cache_size];
    if (slot != text) slot = text.toString();
    return slot;
}

void XML_TREE_BUILDER::append_characters(XML_ELEMENT& parent, QStringView text) {
    const auto& children = parent.children();
    // (The last slot is empty where a watcher dropped the element it held.)
    if (!children.empty() && children.back() && children.back()->kind() == XML_NODE::KIND::text) {
        auto& last = static_cast<XML_TEXT&>(*children.back());
        QString joined = last.text();
        joined.append(text);
        last.set_text(std::move(joined));
    } else {
        document_.append_text(parent, text.toString());
    }
}

void XML_TREE_BUILDER::start_again() {
    document_ = XML_DOCUMENT();
    open_.clear();
    error_message_.clear();
    deferred_.clear();
    defaulted_ = 0;
}

void XML_TREE_BUILDER::copy_deferred_bytes(const QByteArray& input) {
    for (XML_DEFERRED_PART& part : deferred_)
        if (part.events != nullptr) {
            continue;
        } else if (part.bytes.isEmpty() && (part.end - part.begin) * 2 >= input.size()) {
            part.bytes = input;
            part.bytes_at = part.begin;
        } else if (part.bytes.isEmpty()) {
            part.bytes = input.mid(part.begin, part.end - part.begin);
            part.bytes_at = 0;
        }
}

bool XML_TREE_BUILDER::fail(const QString& message) {
    if (error_message_.isEmpty()) error_message_ = message;
    return false;
}

bool XML_TREE_BUILDER::on_token(const QXmlStreamReader& reader) {
    XML_ELEMENT* parent = open_.empty() ? nullptr : open_.back();
    switch (reader.tokenType()) {
        case QXmlStreamReader::StartDocument: document_.set_xml_declaration(!reader.documentVersion().isEmpty()); break;
        case QXmlStreamReader::DTD:
            for (const QXmlStreamEntityDeclaration& each : reader.entityDeclarations()) {
                if (!each.systemId().isEmpty() || !each.publicId().isEmpty())
                    return fail(with_position(QStringLiteral("The document declares the external entity '%1'; "
                                                             "external entities are not read")
                                                  .arg(each.name()),
                                              reader));
            }
            break;
        case QXmlStreamReader::StartElement: {
            if (open_.size() >= static_cast<std::size_t>(max_depth))
                return fail(
                    with_position(QStringLiteral("Elements are nested deeper than %1 levels").arg(max_depth), reader));
            const QXmlStreamAttributes attributes = reader.attributes();
            // The defaults of the internal subset are copied into every element
            // that omits the attribute: their copies count against the limit
            // of the document's expansion.
            for (const QXmlStreamAttribute& each : attributes)
                if (each.isDefault()) {
                    defaulted_ += each.qualifiedName().size() + each.value().size();
                    if (defaulted_ > xml_expansion_limit)
                        return fail(with_position(
                            QStringLiteral("Default attributes expand to more characters than the expansion limit"),
                            reader));
                }
            auto element = document_.node_pool().element(
                document_.names().of(intern(reader.name()), intern(reader.namespaceUri()), intern(reader.prefix())));
            for (const QXmlStreamNamespaceDeclaration& each : reader.namespaceDeclarations())
                element->declare_namespace(each.prefix().toString(), each.namespaceUri().toString());
            element->reserve_attributes(static_cast<std::size_t>(attributes.size()));
            for (const QXmlStreamAttribute& each : attributes)
                element->append_attribute(XML_ATTRIBUTE(
                    document_.names().of_qualified(intern(each.qualifiedName()), intern(each.namespaceUri())),
                    intern_value(each.value())));
            XML_ELEMENT* made = element.get();
            if (parent != nullptr)
                parent->append(std::move(element));
            else if (!document_.append(std::move(element)))
                return fail(with_position(QStringLiteral("The document has a second root element"), reader));
            open_.push_back(made);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open_.empty()) open_.pop_back();
            break;
        case QXmlStreamReader::Characters: {
            // Whitespace between tags is layout; the writer indents anew.
            if (parent == nullptr || (reader.isWhitespace() && !reader.isCDATA())) break;
            append_characters(*parent, reader.text());
            break;
        }
        case QXmlStreamReader::Comment: {
            auto comment = std::make_unique<XML_COMMENT>(reader.text().toString());
            if (parent != nullptr)
                parent->append(std::move(comment));
            else
                document_.append(std::move(comment));
            break;
        }
        case QXmlStreamReader::ProcessingInstruction: {
            auto instruction = std::make_unique<XML_PROCESSING_INSTRUCTION>(
                reader.processingInstructionTarget().toString(), reader.processingInstructionData().toString());
            if (parent != nullptr)
                parent->append(std::move(instruction));
            else
                document_.append(std::move(instruction));
            break;
        }
        case QXmlStreamReader::EntityReference:
            return fail(with_position(QStringLiteral("The entity '%1' cannot be expanded").arg(reader.name()), reader));
        default: break;
    }
    return true;
}

namespace {

bool xml_fast_is_space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The parser's UTF-8 text as a string. QString::fromUtf8 takes U+FEFF at
// the start for a byte order mark and leaves it out; in a text, a value or
// a name it is a character of its own, which the token parser keeps.
QString xml_fast_text(const char* text, qsizetype size) {
    if (size >= 3 && static_cast<unsigned char>(text[0]) == 0xEF) {
        QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        return decode(QByteArrayView(text, size));
    }
    return QString::fromUtf8(text, size);
}

QString xml_fast_text(const char* text) {
    return text == nullptr ? QString() : xml_fast_text(text, qsizetype(std::strlen(text)));
}

bool xml_fast_starts_with(const QByteArray& input, qsizetype at, const char* word) {
    const qsizetype n = qsizetype(std::strlen(word));
    return at + n <= input.size() && std::memcmp(input.constData() + at, word, std::size_t(n)) == 0;
}

// Whether the streaming parser may take the input: UTF-8 (a byte order mark
// of UTF-8 or none, and no other encoding declared); the caller has made
// sure that it declares no document type. Sets has_declaration when the XML
// declaration starts it. A document with a zero byte, which XML never
// holds, is left to the other parser: the streaming parser takes a zero
// byte after the root element for the end of the input, and would pass
// over whatever follows it.
bool xml_fast_input_allowed(const QByteArray& input, bool& has_declaration) {
    if (input.size() < 4 || input.size() > std::numeric_limits<int>::max() / 2) return false;
    if (std::memchr(input.constData(), 0, std::size_t(input.size())) != nullptr) return false;
    qsizetype start = 0;
    if (xml_fast_starts_with(input, 0, "\xEF\xBB\xBF")) start = 3;
    const auto first = static_cast<unsigned char>(input.at(start));
    if (first != '<' && first != ' ' && first != '\t' && first != '\n' && first != '\r')
        return false;  // another encoding's byte order mark, or not XML
    has_declaration = xml_fast_starts_with(input, start, "<?xml") && start + 5 < input.size() &&
                      xml_fast_is_space(char16_t(input.at(start + 5)));
    if (has_declaration) {
        const qsizetype end = input.indexOf("?>", start);
        if (end < 0) return false;
        const QByteArray declaration = input.mid(start, end - start);
        const qsizetype encoding = declaration.indexOf("encoding");
        if (encoding >= 0) {
            const QByteArray rest = declaration.mid(encoding + 8).trimmed();
            if (!rest.startsWith('=')) return false;
            const QByteArray value = rest.mid(1).trimmed();
            if (value.size() < 7 || value.mid(1, 5).toLower() != "utf-8" || value.at(0) != value.at(6)) return false;
        }
    }
    return true;
}

}  // namespace

// The events are written in chunks, each event whole in one chunk: a kind
// byte, then its numbers (each seven bits a byte, the lowest first, the
// high bit set on every byte but the last) and its bytes.
class XML_PART_EVENTS {
public:
    enum KIND : unsigned char { start = 1, end, text, cdata, comment, instruction };

    // Names and strings the events give by their place in these.
    std::vector<XML_NAME_REF> names;
    // Each name's local name, as the parser's UTF-8.
    std::vector<QByteArray> local_names;
    std::vector<QString> strings;

    // Room for at most size bytes at the end of the events, to be kept with
    // commit (of no more than that).
    unsigned char* room(std::size_t size) {
        if (chunks_.empty() || chunks_.back().capacity - chunks_.back().size < size) {
            const std::size_t capacity = std::max(size, next_capacity_);
            next_capacity_ = std::min(next_capacity_ * 2, largest_chunk);
            // (Left as the heap gives it: every byte is written before it is read.)
            chunks_.push_back(CHUNK{std::unique_ptr<unsigned char[]>(new unsigned char[capacity]), 0, capacity});
        }
        return chunks_.back().bytes.get() + chunks_.back().size;
    }
    void commit(const unsigned char* end) { chunks_.back().size = std::size_t(end - chunks_.back().bytes.get()); }

    static constexpr std::size_t number_size = 5;
    static unsigned char* put(unsigned char* at, std::uint32_t n) {
        while (n >= 0x80) {
            *at++ = static_cast<unsigned char>(n | 0x80);
            n >>= 7;
        }
        *at++ = static_cast<unsigned char>(n);
        return at;
    }
    static unsigned char* put(unsigned char* at, const char* bytes, std::size_t size) {
        at = put(at, std::uint32_t(size));
        if (size > 0) std::memcpy(at, bytes, size);
        return at + size;
    }

    // Reads the events in turn.
    class CURSOR {
    public:
        explicit CURSOR(const XML_PART_EVENTS& events) : events_(events) { enter(0); }
        bool at_end() const { return at_ == end_; }
        unsigned char kind() { return *at_++; }
        std::uint32_t number() {
            std::uint32_t n = 0;
            for (int shift = 0;; shift += 7) {
                const unsigned char byte = *at_++;
                n |= std::uint32_t(byte & 0x7F) << shift;
                if (byte < 0x80) return n;
            }
        }
        QByteArrayView bytes() {
            const std::uint32_t size = number();
            const QByteArrayView out(reinterpret_cast<const char*>(at_), qsizetype(size));
            at_ += size;
            return out;
        }
        // Past an event: on to the next chunk at the end of one.
        void next() {
            if (at_ == end_ && chunk_ + 1 < events_.chunks_.size()) enter(chunk_ + 1);
        }

    private:
        void enter(std::size_t chunk) {
            chunk_ = chunk;
            if (chunk >= events_.chunks_.size()) return;
            at_ = events_.chunks_[chunk].bytes.get();
            end_ = at_ + events_.chunks_[chunk].size;
        }
        const XML_PART_EVENTS& events_;
        std::size_t chunk_ = 0;
        const unsigned char* at_ = nullptr;
        const unsigned char* end_ = nullptr;
    };

private:
    static constexpr std::size_t largest_chunk = std::size_t(1) << 20;
    struct CHUNK {
        std::unique_ptr<unsigned char[]> bytes;
        std::size_t size;
        std::size_t capacity;
    };
    std::vector<CHUNK> chunks_;
    std::size_t next_capacity_ = 4096;
};

// Builds the tree from libxml2's streaming events, as the token stage would
// from QXmlStreamReader's: the same elements, names, namespaces, attributes,
// texts (whitespace between tags left out, character data kept), comments and
// instructions. Gives up (and the caller reads the input again the other way)
// at the first error or warning of the parser, a second root, or nesting
// deeper than the builder takes. The contents of a deferred part are parsed
// and checked with the rest, and recorded (XML_PART_EVENTS) rather than
// built.
class XML_FAST_TREE_READER {
    // A start tag (or none) and then a run of bytes, handed to the parser as it asks.
    struct PART_SOURCE {
        const QByteArray* head;
        const char* bytes;
        qsizetype size;
        qsizetype at = 0;

        static int read(void* context, char* buffer, int length) {
            auto& source = *static_cast<PART_SOURCE*>(context);
            const qsizetype head_size = source.head->size();
            int given = 0;
            while (given < length && source.at < head_size + source.size) {
                const bool in_head = source.at < head_size;
                const char* from =
                    in_head ? source.head->constData() + source.at : source.bytes + (source.at - head_size);
                const qsizetype left = in_head ? head_size - source.at : head_size + source.size - source.at;
                const int n = int(std::min<qsizetype>(left, length - given));
                std::memcpy(buffer + given, from, std::size_t(n));
                given += n;
                source.at += n;
            }
            return given;
        }
    };

public:
    XML_FAST_TREE_READER(XML_PARSE_STAGE& first, XML_TREE_BUILDER& builder) : first_(first), builder_(builder) {}

    bool read(const QByteArray& input, bool has_declaration) {
        const QByteArray no_head;
        PART_SOURCE source{&no_head, input.constData(), input.size()};
        input_ = &input;
        builder_.document_.set_xml_declaration(has_declaration);
        const bool whole = parse(source);
        input_ = nullptr;
        return whole && builder_.document_.root_element() != nullptr && builder_.open_.empty();
    }

    // Reads the bytes of a deferred part into its element, after a start tag
    // that stands for the element's own and declares its namespaces; the
    // bytes end with the element's end tag.
    bool read_part(XML_DEFERRED_PART& part, const char* bytes, qsizetype size, XML_CLOSE_WATCHER& watcher) {
        QByteArray head = "<" + part.element->qualified_name().toUtf8();
        for (const XML_NAMESPACE_DECLARATION& each : part.namespaces) {
            head += each.prefix.isEmpty() ? QByteArray(" xmlns=\"") : " xmlns:" + each.prefix.toUtf8() + "=\"";
            head += each.namespace_uri.toHtmlEscaped().toUtf8() + "\"";
        }
        head += ">";
        PART_SOURCE source{&head, bytes, size};
        adopted_root_ = part.element;
        watcher_ = &watcher;
        const bool whole = parse(source);
        watcher_ = nullptr;
        adopted_root_ = nullptr;
        if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
        return whole && builder_.open_.empty();
    }

    // Builds the contents of a deferred part into its element from the
    // events its first reading recorded, as read_part would from its bytes.
    bool replay_part(XML_DEFERRED_PART& part, XML_CLOSE_WATCHER& watcher) {
        const XML_PART_EVENTS& events = *part.events;
        XML_TREE_BUILDER& b = builder_;
        b.open_.push_back(part.element);
        std::vector<REPLAYED_TAG::ATTRIBUTE> attributes;
        XML_PART_EVENTS::CURSOR at(events);
        while (!at.at_end()) {
            switch (at.kind()) {
                case XML_PART_EVENTS::start: {
                    const XML_NAME_REF& name = events.names[at.number()];
                    const std::uint32_t namespace_count = at.number();
                    const std::uint32_t first_namespace = namespace_count == 0 ? 0 : at.number();
                    const std::uint32_t attribute_count = at.number();
                    attributes.clear();
                    for (std::uint32_t i = 0; i < attribute_count; ++i) {
                        const std::uint32_t attribute = at.number();
                        attributes.push_back({&events.names[attribute], events.local_names[attribute], at.bytes()});
                    }
                    if (b.open_.empty()) return false;
                    if (taken_ > 0) {
                        ++taken_;
                        break;
                    }
                    const REPLAYED_TAG tag(name, attributes);
                    if (watcher.take_start(*b.open_.back(), int(b.open_.size()), tag)) {
                        taken_ = 1;
                        break;
                    }
                    auto element = b.document_.node_pool().element(name);
                    for (std::uint32_t i = 0; i < namespace_count; ++i)
                        element->declare_namespace(events.strings[first_namespace + 2 * i],
                                                   events.strings[first_namespace + 2 * i + 1]);
                    element->reserve_attributes(attributes.size());
                    for (const REPLAYED_TAG::ATTRIBUTE& each : attributes)
                        element->append_attribute(
                            XML_ATTRIBUTE(*each.name, value(each.value.data(), each.value.data() + each.value.size())));
                    XML_ELEMENT* made = element.get();
                    b.open_.back()->append(std::move(element));
                    b.open_.push_back(made);
                    break;
                }
                case XML_PART_EVENTS::end: {
                    if (taken_ > 0) {
                        --taken_;
                        break;
                    }
                    if (b.open_.empty()) return false;
                    XML_ELEMENT* closed = b.open_.back();
                    b.open_.pop_back();
                    watcher.on_close(*closed, int(b.open_.size()));
                    break;
                }
                case XML_PART_EVENTS::text:
                case XML_PART_EVENTS::cdata: {
                    const QByteArrayView text = at.bytes();
                    if (taken_ == 0 && !b.open_.empty())
                        b.append_characters(*b.open_.back(), xml_fast_text(text.data(), text.size()));
                    break;
                }
                case XML_PART_EVENTS::comment: {
                    const QByteArrayView text = at.bytes();
                    if (taken_ == 0 && !b.open_.empty())
                        b.open_.back()->append(std::make_unique<XML_COMMENT>(xml_fast_text(text.data(), text.size())));
                    break;
                }
                case XML_PART_EVENTS::instruction: {
                    const QByteArrayView target = at.bytes();
                    const QByteArrayView data = at.bytes();
                    if (taken_ == 0 && !b.open_.empty())
                        b.open_.back()->append(std::make_unique<XML_PROCESSING_INSTRUCTION>(
                            xml_fast_text(target.data(), target.size()), xml_fast_text(data.data(), data.size())));
                    break;
                }
                default: return false;
            }
            at.next();
        }
        return b.open_.empty() && taken_ == 0;
    }

private:
    // A start tag of the events of a deferred part.
    class REPLAYED_TAG final : public XML_START_TAG {
    public:
        struct ATTRIBUTE {
            const XML_NAME_REF* name;
            QByteArrayView local_name;
            QByteArrayView value;
        };
        REPLAYED_TAG(const XML_NAME_REF& name, const std::vector<ATTRIBUTE>& attributes)
            : name_(name), attributes_(attributes) {}
        const QString& local_name() const override { return name_->local_name; }
        const QString& qualified_name() const override { return name_->qualified_name; }
        int attribute_count() const override { return int(attributes_.size()); }
        QByteArrayView attribute_local_name(int i) const override { return attributes_[std::size_t(i)].local_name; }
        QByteArrayView attribute_value(int i) const override { return attributes_[std::size_t(i)].value; }

    private:
        const XML_NAME_REF& name_;
        const std::vector<ATTRIBUTE>& attributes_;
    };

    void prepare(xmlSAXHandler& handler) {
        static std::once_flag initialised;
        std::call_once(initialised, [] { xmlInitParser(); });
        std::memset(&handler, 0, sizeof handler);
        handler.initialized = XML_SAX2_MAGIC;
        handler.startElementNs = &XML_FAST_TREE_READER::on_start;
        handler.endElementNs = &XML_FAST_TREE_READER::on_end;
        handler.characters = &XML_FAST_TREE_READER::on_characters;
        handler.ignorableWhitespace = &XML_FAST_TREE_READER::on_characters;
        handler.cdataBlock = &XML_FAST_TREE_READER::on_cdata;
        handler.comment = &XML_FAST_TREE_READER::on_comment;
        handler.processingInstruction = &XML_FAST_TREE_READER::on_instruction;
        handler.internalSubset = &XML_FAST_TREE_READER::on_doctype;
        handler.endDocument = &XML_FAST_TREE_READER::on_end_document;
        handler.serror = &XML_FAST_TREE_READER::on_error;
        handler.warning = &XML_FAST_TREE_READER::on_message;
        handler.error = &XML_FAST_TREE_READER::on_message;
        handler.fatalError = &XML_FAST_TREE_READER::on_message;
    }

    // Parses the source with this reader's handlers; whether it read
    // everything without a fault. The parser reads the source a piece at a
    // time, keeping no copy of the whole.
    bool parse(PART_SOURCE& source) {
        xmlSAXHandler handler;
        prepare(handler);
        xmlParserCtxtPtr context =
            xmlCreateIOParserCtxt(nullptr, nullptr, &PART_SOURCE::read, nullptr, &source, XML_CHAR_ENCODING_NONE);
        if (context == nullptr) return false;
        // The predefined entities and character references only: without a
        // document type definition there are no others, and nothing is
        // fetched from the network. The parser's own bounds on the length of
        // a value or a text (10,000,000 bytes) and of a name are lifted: the
        // pass before the parse bounds values and texts in characters (of
        // up to four bytes each), and a document the parser gave up on
        // would be read a second time, by the slower parser. (Its bound on
        // nesting is lifted too; the builder keeps its own.)
        xmlCtxtUseOptions(context, XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_OLD10 | XML_PARSE_HUGE);
        xmlSAXHandlerPtr own = context->sax;
        context->sax = &handler;
        context->_private = this;
        context->userData = context;
        context_ = context;
        xmlParseDocument(context);
        const bool whole = !failed_ && context->wellFormed != 0 && context->nsWellFormed != 0;
        context->sax = own;
        xmlFreeParserCtxt(context);
        context_ = nullptr;
        return whole;
    }

    static XML_FAST_TREE_READER& of(void* context) {
        return *static_cast<XML_FAST_TREE_READER*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }

    // A name of the parser's, and its place among the names of the events
    // last recorded with it (counted from 1; 0: none).
    struct SHARED_NAME {
        XML_NAME_REF name;
        int recorded_in = 0;
        std::uint32_t place = 0;
    };

    // A start tag of libxml2's, its attributes as the parser gives them.
    class START_TAG final : public XML_START_TAG {
    public:
        START_TAG(XML_FAST_TREE_READER& reader, const xmlChar* local, const xmlChar* uri, const xmlChar* prefix,
                  int attribute_count, const xmlChar** attributes)
            : reader_(reader), local_(local), uri_(uri), prefix_(prefix), attribute_count_(attribute_count),
              attributes_(attributes) {}
        const QString& local_name() const override { return name()->local_name; }
        const QString& qualified_name() const override { return name()->qualified_name; }
        int attribute_count() const override { return attribute_count_; }
        QByteArrayView attribute_local_name(int i) const override {
            return QByteArrayView(reinterpret_cast<const char*>(attributes_[5 * i]));
        }
        QByteArrayView attribute_value(int i) const override {
            const xmlChar** a = attributes_ + 5 * i;
            return QByteArrayView(reinterpret_cast<const char*>(a[3]), reinterpret_cast<const char*>(a[4]));
        }

    private:
        const XML_NAME_REF& name() const { return reader_.shared_name(local_, uri_, prefix_); }
        XML_FAST_TREE_READER& reader_;
        const xmlChar* local_;
        const xmlChar* uri_;
        const xmlChar* prefix_;
        int attribute_count_;
        const xmlChar** attributes_;
    };

    // Inside an element whose contents are not read into the tree.
    bool passing_over() const { return skipped_ > 0 || taken_ > 0; }

    void give_up() {
        failed_ = true;
        if (context_ != nullptr) xmlStopParser(context_);
    }

    // A name of the parser's dictionary (each name is one pointer for the
    // whole parse) as a shared string.
    const QString& name(const xmlChar* text) {
        if (text == nullptr) return empty_;
        auto [at, added] = names_.try_emplace(text);
        if (added) at->second = xml_fast_text(reinterpret_cast<const char*>(text));
        return at->second;
    }

    // The one name, shared by every element and attribute that bears it, of
    // the parser's dictionary names.
    //
    // Most are found in a small table by the pointers before the map.
    const XML_NAME_REF& shared_name(const xmlChar* local, const xmlChar* uri, const xmlChar* prefix) {
        return shared_entry(local, uri, prefix).name;
    }

    SHARED_NAME& shared_entry(const xmlChar* local, const xmlChar* uri, const xmlChar* prefix) {
        const NAME_KEY key{local, uri, prefix};
        RECENT_NAME& recent = recent_names_[NAME_KEY_HASH()(key) % recent_names_.size()];
        if (recent.name != nullptr && recent.key == key) return *recent.name;
        auto [at, added] = shared_names_.try_emplace(key);
        if (added) at->second.name = XML_NAME::of(name(local), name(uri), name(prefix));
        recent = RECENT_NAME{key, &at->second};
        return at->second;
    }

    // The name's place in the events being recorded.
    std::uint32_t recorded_name(const xmlChar* local, const xmlChar* uri, const xmlChar* prefix) {
        SHARED_NAME& entry = shared_entry(local, uri, prefix);
        if (entry.recorded_in != recordings_) {
            entry.recorded_in = recordings_;
            entry.place = std::uint32_t(recording_->names.size());
            recording_->names.push_back(entry.name);
            recording_->local_names.push_back(QByteArray(reinterpret_cast<const char*>(local)));
        }
        return entry.place;
    }

    // An attribute value. A short ASCII value fits one 64-bit word, which
    // finds its shared copy in a table of its own without hashing or
    // comparing text. Most short values are ids, each met once or twice,
    // so a value that was asked for again keeps its place until a value
    // met since has asked for it once: the ids pass through without
    // pushing out the flags and small numbers that come again and again.
    QString value(const char* begin, const char* end) {
        const qsizetype size = end - begin;
        static_assert(shared_value_length <= qsizetype(sizeof(std::uint64_t)));
        if (size > 0 && size <= shared_value_length) {
            std::uint64_t word = 0;
            std::memcpy(&word, begin, std::size_t(size));
            if ((word & 0x8080808080808080ull) == 0) {
                if (short_values_.empty()) short_values_.resize(short_value_table_size);
                SHORT_VALUE& slot = short_values_[std::size_t(((word ^ std::uint64_t(size)) * 0x9E3779B97F4A7C15ull) >>
                                                              short_value_shift)];
                if (slot.word == word && slot.size == size) {
                    slot.asked_again = true;
                    return slot.text;
                }
                if (slot.asked_again) {
                    slot.asked_again = false;
                    return QString::fromLatin1(begin, size);
                }
                slot.word = word;
                slot.size = size;
                slot.text = QString::fromLatin1(begin, size);
                return slot.text;
            }
        }
        return xml_fast_text(begin, size);
    }

    // The plain character data since the last markup, which the token
    // stage would see as one token: left out when it is all whitespace
    // written as such (a character reference counts as text).
    //
    // The text is gathered as the parser's bytes and made a string only
    // when it is kept: most runs are the indentation between tags.
    void flush_text() {
        if (text_.empty()) return;
        XML_ELEMENT* parent = builder_.open_.empty() ? nullptr : builder_.open_.back();
        bool blank = !text_has_reference_;
        for (std::size_t i = 0; blank && i < text_.size(); ++i)
            blank = xml_fast_is_space(char16_t(static_cast<unsigned char>(text_[i])));
        if (recording_ != nullptr) {
            if (!blank) record(XML_PART_EVENTS::text, text_.data(), text_.size());
        } else if (parent != nullptr && !blank) {
            builder_.append_characters(*parent, xml_fast_text(text_.data(), qsizetype(text_.size())));
        }
        text_.clear();
        text_has_reference_ = false;
    }

    template <class NODE>
    void add_leaf(std::unique_ptr<NODE> node) {
        if (builder_.open_.empty())
            builder_.document_.append(std::move(node));
        else
            builder_.open_.back()->append(std::move(node));
    }

    static void on_start(void* context, const xmlChar* local, const xmlChar* prefix, const xmlChar* uri,
                         int namespace_count, const xmlChar** namespaces, int attribute_count, int,
                         const xmlChar** attributes) {
        XML_FAST_TREE_READER& r = of(context);
        if (r.failed_) return;
        r.flush_text();
        XML_TREE_BUILDER& b = r.builder_;
        // (A deferred part's element is open itself while it is passed over.)
        if (b.open_.size() + std::size_t(std::max(0, r.skipped_ - 1)) + std::size_t(r.taken_) >=
            static_cast<std::size_t>(XML_TREE_BUILDER::max_depth)) {
            r.give_up();
            return;
        }
        if (r.taken_ > 0) {
            // Inside an element the watcher took.
            ++r.taken_;
            return;
        }
        if (r.skipped_ > 0) {
            // Inside a deferred part: recorded, and its end looked for.
            ++r.skipped_;
            if (!r.first_.on_start_tag(r.shared_name(local, uri, prefix)->local_name)) {
                r.give_up();
                return;
            }
            r.record_start(local, uri, prefix, namespace_count, namespaces, attribute_count, attributes);
            return;
        }
        if (r.adopted_root_ != nullptr && b.open_.empty()) {
            // The start tag that stands for the deferred part's element.
            b.open_.push_back(r.adopted_root_);
            return;
        }
        if (r.watcher_ != nullptr && !b.open_.empty()) {
            const START_TAG tag(r, local, uri, prefix, attribute_count, attributes);
            bool taken = false;
            try {
                taken = r.watcher_->take_start(*b.open_.back(), int(b.open_.size()), tag);
            } catch (...) {
                r.thrown_ = std::current_exception();
                r.give_up();
                return;
            }
            if (taken) {
                r.taken_ = 1;
                return;
            }
        }
        auto element = b.document_.node_pool().element(r.shared_name(local, uri, prefix));
        for (int i = 0; i < namespace_count; ++i)
            element->declare_namespace(r.name(namespaces[2 * i]), r.name(namespaces[2 * i + 1]));
        element->reserve_attributes(static_cast<std::size_t>(attribute_count));
        for (int i = 0; i < attribute_count; ++i) {
            const xmlChar** a = attributes + 5 * i;
            element->append_attribute(
                XML_ATTRIBUTE(r.shared_name(a[0], a[2], a[1]),
                              r.value(reinterpret_cast<const char*>(a[3]), reinterpret_cast<const char*>(a[4]))));
        }
        XML_ELEMENT* made = element.get();
        if (!b.open_.empty())
            b.open_.back()->append(std::move(element));
        else if (!b.document_.append(std::move(element))) {
            r.give_up();
            return;
        }
        b.open_.push_back(made);
        r.maybe_defer(*made, static_cast<xmlParserCtxtPtr>(context));
        if (!r.first_.on_start_tag(made->name())) r.give_up();
    }

    // Leaves the contents of the element just opened out of the tree when it
    // is of the name and depth the builder defers (and not empty), and
    // records them as they are parsed, for the part to be built from later.
    void maybe_defer(XML_ELEMENT& element, xmlParserCtxtPtr context) {
        XML_TREE_BUILDER& b = builder_;
        if (input_ == nullptr || b.deferred_depth_ < 0 || b.open_.size() != std::size_t(b.deferred_depth_) + 1 ||
            element.name() != b.deferred_name_)
            return;
        // The parser stands at the end of the start tag: a ">" or "/>".
        const long at = xmlByteConsumed(context);
        if (at <= 0 || at >= input_->size() || input_->at(at) != '>') return;
        XML_DEFERRED_PART part;
        part.element = &element;
        part.begin = at + 1;
        // The namespaces in scope, the innermost declaration of each prefix.
        for (auto open = b.open_.rbegin(); open != b.open_.rend(); ++open)
            for (const XML_NAMESPACE_DECLARATION& each : (*open)->namespace_declarations())
                if (std::none_of(part.namespaces.begin(), part.namespaces.end(),
                                 [&](const XML_NAMESPACE_DECLARATION& known) { return known.prefix == each.prefix; }))
                    part.namespaces.push_back(each);
        auto events = std::make_shared<XML_PART_EVENTS>();
        recording_ = events.get();
        ++recordings_;
        part.events = std::move(events);
        b.deferred_.push_back(std::move(part));
        skipped_ = 1;
    }

    // An event of a deferred part's contents, with its bytes.
    void record(XML_PART_EVENTS::KIND kind, const char* bytes, std::size_t size) {
        unsigned char* at = recording_->room(1 + XML_PART_EVENTS::number_size + size);
        *at++ = kind;
        recording_->commit(XML_PART_EVENTS::put(at, bytes, size));
    }

    void record_end() {
        unsigned char* at = recording_->room(1);
        *at++ = XML_PART_EVENTS::end;
        recording_->commit(at);
    }

    void record(XML_PART_EVENTS::KIND kind, const xmlChar* text) {
        const char* bytes = reinterpret_cast<const char*>(text);
        record(kind, bytes, bytes == nullptr ? 0 : std::strlen(bytes));
    }

    void record_instruction(const xmlChar* target, const xmlChar* data) {
        const char* t = reinterpret_cast<const char*>(target);
        const char* d = reinterpret_cast<const char*>(data);
        const std::size_t t_size = t == nullptr ? 0 : std::strlen(t);
        const std::size_t d_size = d == nullptr ? 0 : std::strlen(d);
        unsigned char* at = recording_->room(1 + 2 * XML_PART_EVENTS::number_size + t_size + d_size);
        *at++ = XML_PART_EVENTS::instruction;
        at = XML_PART_EVENTS::put(at, t, t_size);
        recording_->commit(XML_PART_EVENTS::put(at, d, d_size));
    }

    // A start tag inside a deferred part: its name, its namespace
    // declarations (their count and the place of the first's strings) and
    // its attributes (their count, and the name and value of each).
    void record_start(const xmlChar* local, const xmlChar* uri, const xmlChar* prefix, int namespace_count,
                      const xmlChar** namespaces, int attribute_count, const xmlChar** attributes) {
        constexpr std::size_t number = XML_PART_EVENTS::number_size;
        std::size_t size = 1 + 4 * number;
        for (int i = 0; i < attribute_count; ++i)
            size += 2 * number + std::size_t(attributes[5 * i + 4] - attributes[5 * i + 3]);
        const std::uint32_t element = recorded_name(local, uri, prefix);
        unsigned char* at = recording_->room(size);
        *at++ = XML_PART_EVENTS::start;
        at = XML_PART_EVENTS::put(at, element);
        // (The prefix and namespace of each declaration, in turn from the first.)
        at = XML_PART_EVENTS::put(at, std::uint32_t(namespace_count));
        if (namespace_count > 0) at = XML_PART_EVENTS::put(at, std::uint32_t(recording_->strings.size()));
        for (int i = 0; i < 2 * namespace_count; ++i) recording_->strings.push_back(name(namespaces[i]));
        at = XML_PART_EVENTS::put(at, std::uint32_t(attribute_count));
        for (int i = 0; i < attribute_count; ++i) {
            const xmlChar** a = attributes + 5 * i;
            at = XML_PART_EVENTS::put(at, recorded_name(a[0], a[2], a[1]));
            at = XML_PART_EVENTS::put(at, reinterpret_cast<const char*>(a[3]), std::size_t(a[4] - a[3]));
        }
        recording_->commit(at);
    }

    static void on_end(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        XML_FAST_TREE_READER& r = of(context);
        if (r.failed_) return;
        r.flush_text();
        XML_TREE_BUILDER& b = r.builder_;
        if (r.taken_ > 0) {
            --r.taken_;
            return;
        }
        if (r.skipped_ > 0) {
            r.record_end();
            if (--r.skipped_ > 0) return;
            r.recording_ = nullptr;
        }
        if (r.skipped_ == 0 && !b.deferred_.empty() && b.deferred_.back().end == 0 && !b.open_.empty() &&
            b.open_.back() == b.deferred_.back().element) {
            // The end of a deferred part: just past its end tag.
            const long at = xmlByteConsumed(static_cast<xmlParserCtxtPtr>(context));
            XML_DEFERRED_PART& part = b.deferred_.back();
            if (at <= part.begin || at > r.input_->size() || r.input_->at(at - 1) != '>') {
                r.give_up();
                return;
            }
            part.end = at;
        }
        if (b.open_.empty()) return;
        XML_ELEMENT* closed = b.open_.back();
        b.open_.pop_back();
        if (r.watcher_ != nullptr) {
            try {
                r.watcher_->on_close(*closed, int(b.open_.size()));
            } catch (...) {
                r.thrown_ = std::current_exception();
                r.give_up();
            }
        }
    }

    static void on_characters(void* context, const xmlChar* text, int size) {
        XML_FAST_TREE_READER& r = of(context);
        if (r.failed_ || size <= 0 || (r.passing_over() && r.recording_ == nullptr)) return;
        // A run of whitespace that a reference gave ends where the
        // reference's ";" stands.
        const xmlParserInputPtr input = static_cast<xmlParserCtxtPtr>(context)->input;
        // (input->cur is the parser's place in the input.)
        if (input != nullptr && input->cur != nullptr && input->cur > input->base && input->cur[-1] == ';')
            r.text_has_reference_ = true;
        r.text_.append(reinterpret_cast<const char*>(text), std::size_t(size));
    }

    static void on_cdata(void* context, const xmlChar* text, int size) {
        XML_FAST_TREE_READER& r = of(context);
        if (r.failed_) return;
        if (r.recording_ != nullptr) {
            r.flush_text();
            r.record(XML_PART_EVENTS::cdata, reinterpret_cast<const char*>(text), std::size_t(std::max(0, size)));
            return;
        }
        if (r.passing_over()) return;
        r.flush_text();
        if (!r.builder_.open_.empty())
            r.builder_.append_characters(*r.builder_.open_.back(),
                                         xml_fast_text(reinterpret_cast<const char*>(text), size));
    }

    static void on_comment(void* context, const xmlChar* text) {
        XML_FAST_TREE_READER& r = of(context);
        if (r.failed_) return;
        if (r.recording_ != nullptr) {
            r.flush_text();
            r.record(XML_PART_EVENTS::comment, text);
            return;
        }
        if (r.passing_over()) return;
        r.flush_text();
        r.add_leaf(std::make_unique<XML_COMMENT>(xml_fast_text(reinterpret_cast<const char*>(text))));
    }

    static void on_instruction(void* context, const xmlChar* target, const xmlChar* data) {
        XML_FAST_TREE_READER& r = of(context);
        if (r.failed_) return;
        if (r.recording_ != nullptr) {
            r.flush_text();
            r.record_instruction(target, data);
            return;
        }
        if (r.passing_over()) return;
        r.flush_text();
        r.add_leaf(std::make_unique<XML_PROCESSING_INSTRUCTION>(xml_fast_text(reinterpret_cast<const char*>(target)),
                                                                xml_fast_text(reinterpret_cast<const char*>(data))));
    }

    static void on_doctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { of(context).give_up(); }

    static void on_end_document(void* context) {
        XML_FAST_TREE_READER& r = of(context);
        if (!r.failed_) r.first_.on_end_document();
    }

    static void on_error(void* context, xmlError*) {
        if (context != nullptr) of(context).give_up();
    }

    static void on_message(void* context, const char*, ...) {
        if (context != nullptr) of(context).give_up();
    }

    XML_PARSE_STAGE& first_;
    XML_TREE_BUILDER& builder_;
    xmlParserCtxtPtr context_ = nullptr;
    bool failed_ = false;
    // The input of a first reading, whose parts may be deferred.
    const QByteArray* input_ = nullptr;
    // The depth inside the deferred part being passed over (0: none), and
    // the events it is recorded into.
    int skipped_ = 0;
    XML_PART_EVENTS* recording_ = nullptr;
    int recordings_ = 0;
    // The depth inside the element the watcher took (0: none).
    int taken_ = 0;
    // A part's reading: the part's element, its watcher and what it threw.
    XML_ELEMENT* adopted_root_ = nullptr;
    XML_CLOSE_WATCHER* watcher_ = nullptr;
    std::exception_ptr thrown_;
    std::string text_;
    bool text_has_reference_ = false;
    const QString empty_;
    struct SHORT_VALUE {
        std::uint64_t word = 0;
        int size = 0;
        bool asked_again = false;
        QString text;
    };
    static constexpr int short_value_shift = 54;
    static constexpr std::size_t short_value_table_size = std::size_t(1) << (64 - short_value_shift);
    std::vector<SHORT_VALUE> short_values_;
    std::unordered_map<const xmlChar*, QString> names_;
    struct NAME_KEY {
        const xmlChar* local;
        const xmlChar* uri;
        const xmlChar* prefix;
        bool operator==(const NAME_KEY&) const = default;
    };
    struct NAME_KEY_HASH {
        std::size_t operator()(const NAME_KEY& k) const {
            const std::hash<const void*> h;
            return h(k.local) * 961u ^ h(k.uri) * 31u ^ h(k.prefix);
        }
    };
    std::unordered_map<NAME_KEY, SHARED_NAME, NAME_KEY_HASH> shared_names_;
    struct RECENT_NAME {
        NAME_KEY key{};
        SHARED_NAME* name = nullptr;  // in shared_names_
    };
    std::array<RECENT_NAME, 64> recent_names_{};
};

namespace {

// The builder at the end of the chain when every stage before it needs no
// tokens; none otherwise.
XML_TREE_BUILDER* xml_fast_chain_end(XML_PARSE_STAGE& first, const XML_TREE_BUILDER& builder) {
    for (XML_PARSE_STAGE* stage = &first; stage != nullptr; stage = stage->next()) {
        if (stage == &builder) return static_cast<XML_TREE_BUILDER*>(stage);
        if (stage->needs_tokens()) return nullptr;
    }
    return nullptr;
}

}  // namespace

bool XML_START_TAG::attribute(QStringView local_name, QByteArrayView& value) const {
    for (int i = 0; i < attribute_count(); ++i)
        if (is_name(attribute_local_name(i), local_name)) {
            value = attribute_value(i);
            return true;
        }
    return false;
}

bool XML_START_TAG::is_name(QByteArrayView utf8, QStringView name) {
    if (utf8.size() != name.size())
        // (A name in other letters than ASCII takes more bytes than characters.)
        return utf8.size() > name.size() && QString::fromUtf8(utf8) == name;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x80) return QString::fromUtf8(utf8) == name;
        if (c != name[i].unicode()) return false;
    }
    return true;
}

bool read_deferred_part(XML_DEFERRED_PART& part, const QByteArray& input, XML_CLOSE_WATCHER& watcher) {
    if (part.events != nullptr) {
        if (part.element == nullptr) return false;
        XML_TREE_BUILDER builder;
        XML_FAST_TREE_READER reader(builder, builder);
        const bool whole = reader.replay_part(part, watcher);
        part.events.reset();
        return whole;
    }
    const bool own = !part.bytes.isEmpty();
    if (part.element == nullptr || (!own && (part.begin < 0 || part.end > input.size() || part.begin >= part.end)))
        return false;
    XML_TREE_BUILDER builder;
    XML_FAST_TREE_READER reader(builder, builder);
    if (own && (part.bytes_at < 0 || part.end - part.begin > part.bytes.size() - part.bytes_at)) return false;
    const bool whole =
        own ? reader.read_part(part, part.bytes.constData() + part.bytes_at, part.end - part.begin, watcher)
            : reader.read_part(part, input.constData() + part.begin, part.end - part.begin, watcher);
    part.bytes = QByteArray();
    return whole;
}

QString parse_xml(QIODevice& input, XML_PARSE_STAGE& first, const XML_TREE_BUILDER& builder) {
    return parse_xml(input.readAll(), first, builder);
}

QString parse_xml(const QByteArray& input, XML_PARSE_STAGE& first, const XML_TREE_BUILDER& builder) {
    const XML_INPUT_FORM form = input_form(input);
    if (!form.refusal.isEmpty()) return form.refusal;
    const XML_PRESCAN scan = form.wide ? prescan_xml(units_of(form.text), form.text.size())
                                       : prescan_xml(input.constData(), input.size(), form.latin1);
    if (!scan.refusal.isEmpty()) return scan.refusal;
    if (form.wide) {
        // Read as the text decoded here: the parser then takes no encoding
        // from the document.
        QXmlStreamReader reader(form.text);
        return run_parse(reader, first, builder);
    }
    bool has_declaration = false;
    if (XML_TREE_BUILDER* end = xml_fast_chain_end(first, builder); end != nullptr && end->document().nodes().empty() &&
                                                                    !scan.has_doctype &&
                                                                    xml_fast_input_allowed(input, has_declaration)) {
        XML_FAST_TREE_READER fast(first, *end);
        if (fast.read(input, has_declaration)) return QString();
        end->start_again();
    }
    QXmlStreamReader reader(input);
    return run_parse(reader, first, builder);
}

/*
 * Converts between the text of the settings file and a QSettings::SettingsMap of typed values.
 * Each line is name=value: the name is percent-escaped so that '=', '#', '%', '/', '\\' and
 * control characters cannot break the line, and the value begins with a tag that keeps the store's
 * three types apart. A line whose value cannot be decoded is kept as an UnreadableSettingValue
 * holding its raw text, and formatting writes that text back, so such lines survive a rewrite.
 * Names that fold to the same form are one value, and the later line wins.
 */
#include "platform/settings_file_format.h"

#include "platform/hex_digits.h"

#include <QHash>
#include <QList>
#include <optional>

#include "platform/settings_store.h"

namespace quillo {

namespace {

// These tags begin each value's text and choose its type in DecodeValue and EncodeValue.
const QByteArray kDwordTag = QByteArrayLiteral("dword:");
const QByteArray kTextTag = QByteArrayLiteral("sz:");
const QByteArray kBinaryTag = QByteArrayLiteral("hex:");

// Upper-case hex padded with zeros to digits places; a wider value is not cut. Example: Hex(0x3D,
// 2) gives "3D".
QString Hex(uint value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The value of digits hexadecimal digits at text[from], if they are all there.
std::optional<uint> HexAt(const QString& text, qsizetype from, int digits) {
    // Example: from 2 with 4 digits in "%u12" fails, since only two characters remain.
    if (from + digits > text.size())
        return std::nullopt;
    uint value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = HexDigitValue(text[from + i]);
        if (digit < 0)
            return std::nullopt;
        // With the four or two digits the callers ask for, value stays within 16 bits.
        value = value * 16 + static_cast<uint>(digit);
    }
    return value;
}

// C0 controls and DEL, escaped in both texts and names.
bool IsControl(char16_t u) {
    return u < 0x20 || u == 0x7F;
}

// Whether text[i] starts a properly paired surrogate.
bool IsPairAt(const QString& text, qsizetype i) {
    // i must be a valid index; the bounds check covers only the second unit.
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

QString EscapeText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is copied and both units are consumed; only a lone surrogate reaches the
        // escape below.
        if (IsPairAt(text, i)) {
            out += c;
            out += text[++i];
        } else if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (IsControl(c.unicode()) || c.isSurrogate()) {
            out += QStringLiteral("\\u") + Hex(c.unicode(), 4);
        } else {
            out += c;
        }
    }
    return out;
}

// Strict: an unknown or cut-off escape makes the whole text unreadable.
std::optional<QString> UnescapeText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        // A backslash at the very end is a cut-off escape.
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u't':
            out += u'\t';
            break;
        case u'u': {
            const std::optional<uint> unit = HexAt(text, i + 1, 4);
            if (!unit)
                return std::nullopt;
            out += QChar(static_cast<char16_t>(*unit));
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::optional<QVariant> DecodeValue(const QByteArray& text) {
    if (text.startsWith(kDwordTag)) {
        const QByteArray digits = text.mid(kDwordTag.size());
        // One to eight hex digits, so the value fits 32 bits; "dword:" alone or nine digits fails.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        quint32 value = 0;
        for (const char c : digits) {
            const int digit = HexDigitValue(QLatin1Char(c));
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<quint32>(digit);
        }
        return QVariant::fromValue(value);
    }
    if (text.startsWith(kTextTag)) {
        std::optional<QString> value = UnescapeText(QString::fromUtf8(text.mid(kTextTag.size())));
        if (!value)
            return std::nullopt;
        return QVariant(*value);
    }
    if (text.startsWith(kBinaryTag)) {
        const QByteArray digits = text.mid(kBinaryTag.size());
        // Each character is checked first because QByteArray::fromHex skips invalid characters
        // instead of failing; no digits give an empty array.
        if (digits.size() % 2 != 0)
            return std::nullopt;
        for (const char c : digits) {
            if (HexDigitValue(QLatin1Char(c)) < 0)
                return std::nullopt;
        }
        return QVariant(QByteArray::fromHex(digits));
    }
    // A value with none of the three tags is unreadable; the caller keeps its raw text.
    return std::nullopt;
}

std::optional<QByteArray> EncodeValue(const QVariant& value) {
    // Only these three variant types have a tagged form; any other type goes to the check below.
    switch (value.typeId()) {
    case QMetaType::UInt:
        return kDwordTag + Hex(value.toUInt(), 8).toLatin1();
    case QMetaType::QString:
        return kTextTag + EscapeText(value.toString()).toUtf8();
    case QMetaType::QByteArray:
        return kBinaryTag + value.toByteArray().toHex().toUpper();
    default:
        break;
    }
    // Unreadable text from the file is written back as it came, unless it holds a newline, which
    // would split it into two lines.
    if (value.canConvert<UnreadableSettingValue>()) {
        const QByteArray kept = value.value<UnreadableSettingValue>().text;
        if (!kept.contains('\n'))
            return kept;
    }
    return std::nullopt; // not a value of this store: it has no line
}

} // namespace

QString EscapeValueName(const QString& name) {
    // The empty name becomes a lone '%', which no other name escapes to, since a real '%' becomes
    // %25.
    if (name.isEmpty())
        return QStringLiteral("%");
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const char16_t u = c.unicode();
        if (IsPairAt(name, i)) {
            out += c;
            out += name[++i];
        } else if (c.isSurrogate()) {
            // A lone surrogate takes the four-digit %u form; the other escaped characters are all
            // below 0x80, so two digits suffice: '=' becomes %3D.
            out += QStringLiteral("%u") + Hex(u, 4);
        } else if (IsControl(u) || u == u'%' || u == u'=' || u == u'#' || u == u'/' || u == u'\\') {
            out += QLatin1Char('%') + Hex(u, 2);
        } else {
            out += c;
        }
    }
    return out;
}

// Lenient, unlike UnescapeText: a '%' without a valid escape after it stays a literal '%'.
// Example: "a%zz" stays "a%zz", while "a%3D" becomes "a=".
QString UnescapeValueName(const QString& escaped) {
    if (escaped == QStringLiteral("%"))
        return QString();
    QString out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == u'%') {
            // When %u lacks its four digits, the '%' is kept literally and the two-digit form is
            // not tried.
            if (i + 1 < escaped.size() && escaped[i + 1] == u'u') {
                if (const std::optional<uint> unit = HexAt(escaped, i + 2, 4)) {
                    out += QChar(static_cast<char16_t>(*unit));
                    i += 5;
                    continue;
                }
            } else if (const std::optional<uint> code = HexAt(escaped, i + 1, 2)) {
                out += QChar(static_cast<char16_t>(*code));
                i += 2;
                continue;
            }
        }
        out += escaped[i];
    }
    return out;
}

QSettings::SettingsMap ParseSettingsFile(const QByteArray& contents) {
    QSettings::SettingsMap values;
    QHash<QString, QString> keyOfName; // folded name -> key in values
    // A final empty piece after the last newline is skipped as an empty line.
    for (QByteArray line : contents.split('\n')) {
        while (line.endsWith('\r'))
            line.chop(1); // line ends written by other systems' editors
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // The first '=' ends the name; an escaped name holds no raw '=', while the value may.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue; // not a value: nothing to keep
        const QString name = UnescapeValueName(QString::fromUtf8(line.left(equals)));
        const QByteArray text = line.mid(equals + 1);
        std::optional<QVariant> value = DecodeValue(text);
        const QString folded = FoldValueName(name);
        // An earlier line whose name folds alike is removed, so the last spelling and value win,
        // as with the registry's case-blind names.
        if (const auto earlier = keyOfName.constFind(folded); earlier != keyOfName.cend())
            values.remove(*earlier);
        const QString key = EscapeValueName(name);
        keyOfName.insert(folded, key);
        // A value DecodeValue refuses is kept with its raw text, so FormatSettingsFile can write
        // it back.
        values.insert(key, value ? *value : QVariant::fromValue(UnreadableSettingValue{text}));
    }
    return values;
}

QByteArray FormatSettingsFile(const QSettings::SettingsMap& values) {
    // The header lines start with '#', so ParseSettingsFile skips them.
    QByteArray out = QByteArrayLiteral(
        "# Quillo for Facebook settings. The remembered password is kept here: this file must\n"
        "# stay readable by its owner only.\n");
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const std::optional<QByteArray> value = EncodeValue(it.value());
        // Values with no encoded form get no line and are dropped.
        if (!value)
            continue;
        // The key is unescaped and escaped again, giving EscapeValueName's form, the form
        // ParseSettingsFile gives its keys.
        out += EscapeValueName(UnescapeValueName(it.key())).toUtf8();
        out += '=';
        out += *value;
        out += '\n';
    }
    return out;
}

} // namespace quillo

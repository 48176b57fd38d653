#pragma once
// The value of a hexadecimal digit, as the escapes and character references of the service's
// pages and the settings file write them. Any thread.

#include <QChar>

namespace quillo {

// 0 to 15 for "0" to "9", "a" to "f" and "A" to "F"; -1 for any other character.
constexpr int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

constexpr int HexDigitValue(QChar c) {
    return HexDigitValue(c.unicode());
}

} // namespace quillo

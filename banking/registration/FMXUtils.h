// Text functions applied to the registration service's texts: hexadecimal forms of a text,
// the undoing of \u escapes, the removal of double quotes and of accents (US-ASCII).
#pragma once

#include <QString>

class TFMXUtils {
public:
    // Each character's code as two or more upper-case hexadecimal digits, concatenated.
    static QString StringToHex(const QString &S);
    // Pairs of hexadecimal digits made characters, from the second one on, at most 100.
    static QString HexToString(const QString &H);
    // Every \u escape replaced by the character of its low byte; a \u not followed by four
    // hexadecimal digits raises Exception.
    static QString ReplaceHexToString(const QString &H);
    // The text without double quotes.
    static QString ReplaceCommaText(const QString &ALista);
    // The text in US-ASCII: accented letters become their base letter, any other character
    // outside US-ASCII becomes "?".
    static QString RemoveAcento(const QString &AInputString);
};

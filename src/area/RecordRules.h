#pragma once

#include <QString>

// The rules every stored area, storage area and mapping keeps, in one place: the area
// dialog, the import and the database (SQLite's triggers call them; PostgreSQL's checks
// spell the same rules) all refuse what these refuse.
namespace RecordRules {

// What is wrong with a value; None when nothing is.
enum class Fault {
    None,
    Empty,     // nothing but blanks
    Control,   // a control character (NUL, tab, line break, ...)
    TooLong,   // more characters than the column holds
    Blank,     // a code with a blank (U+0020) inside or around it
    Invisible, // a code with another blank or a format character (U+00A0, U+3000, U+200B, ...)
    LowerCase, // a code with a lower-case letter (the dialog upper-cases what is typed)
    FullWidth, // a code with a full-width form (U+FF01-U+FF5E), which reads like its ASCII twin
};

// A fault and where it is: the character and its position (1-based) when one is to blame;
// for TooLong, the most characters that fit as position.
struct Finding {
    Fault fault = Fault::None;
    QChar character;
    qsizetype position = 0;
    explicit operator bool() const { return fault != Fault::None; }
};

// Longest code and name the tables hold (characters).
constexpr int MaxCodeLength = 20;
constexpr int MaxNameLength = 60;

// A code of an area or storage area.
Finding checkCode(const QString& code);
// A name of an area or storage area (an employee's: at most 40 characters).
Finding checkName(const QString& name, int maxLength = MaxNameLength);
// Whether kind is one of the keys PICK, PUT, MPICK (exactly, upper case).
bool isKindKey(const QString& kind);

// The finding as one line in the system's language, naming what ("区域编码").
QString describe(const Finding& finding, const QString& what);

} // namespace RecordRules

#pragma once
// JAN check digits, EAN-13/EAN-8 module strings and the bars of the symbol on a drawing surface.

#include <QString>
#include <QtGlobal>

namespace shelflabels {

class DrawingSurface;

// Results of janCheckDigit and drawBarcode.
inline constexpr int kJanOk = 0;
inline constexpr int kJanWrongCheckDigit = 1;
// A character that is not a digit where a digit is read: nothing can be encoded. Printing goes
// on with the next label instead of ending the page there.
inline constexpr int kJanNotDigits = 2;
// drawBarcode only: the rectangle is narrower than one hundredth of the unit per module, so no
// bar could be told from the next.
inline constexpr int kBarcodeTooNarrow = 3;

// Brings text in place to the data digits of the symbol (7 for EAN-8, 12 for EAN-13; shorter
// texts are padded with leading zeros, longer ones cut) and sets checkDigit to their GS1
// check digit. A text of 8 or 13 characters carries its own check digit, which is dropped;
// kJanWrongCheckDigit says it was not the right one. Full-width digits count as digits and
// come back as ASCII. With kJanNotDigits, checkDigit is 0 and text is already cut to length;
// characters past the 12th of a longer text are never looked at.
int janCheckDigit(QString &text, qint16 &checkDigit);

// The L pattern (number set A), a hyphen and the G pattern (set B) of one digit, "1" for a dark
// module and "0" for a light one; a value outside 1..9 gives the row of 0.
QString digitPatterns(qint16 digit);
// Its 7-module patterns one by one.
QString leftPattern(qint16 digit);   // number set A, odd parity
QString evenPattern(qint16 digit);   // number set B, even parity
QString rightPattern(qint16 digit);  // number set C: set A with every module swapped
// Four letters per hexadecimal character, most significant bit first: "E" for 1, "O" for 0;
// a character that is not hexadecimal gives "OOOO".
QString hexParity(const QString &hex);
// Parity ("O"/"E") of EAN-13 digits 2 to 7 for the first digit d.
QString leftParity(qint16 d);

// One character per module, quiet zones included: "0" light, "1" digit bar, "2" start guard,
// "3" centre guard, "4" end guard. complete holds 8 (EAN-8) or 13 (EAN-13) ASCII digits;
// any other length is taken as EAN-13.
QString eanModules(const QString &complete);

// GS1's smallest module (magnification 0.80); at 300 dpi an EAN-13 in its 35 mm gets 3 pixels,
// 0.254 mm.
inline constexpr double kMinimumModuleMm = 0.264;
// The clear space a scanner needs beside the bars, in modules.
inline constexpr int kEan13QuietLeft = 11;
inline constexpr int kEan13QuietRight = 7;
inline constexpr int kEan8Quiet = 7;

// The smallest whole-pixel module of at least kMinimumModuleMm for the symbol of a JAN text
// drawn from left (surface units), when its bars are narrower than that and the wider symbol
// with its quiet zones still lies between limitLeft and limitRight; 0 otherwise.
int widerModulePixels(const DrawingSurface &surface, const QString &text, double left, double right,
                      double limitLeft, double limitRight);

// Draws the symbol of a JAN text into the rectangle (in the surface's current unit), starting at
// left, bars the full height, light modules painted white (in whole pixels: one white box under
// the symbol, then one box per bar). Where a module can be a whole device
// pixel wide every module gets the same number of pixels. Returns kJanOk when drawn; otherwise
// the janCheckDigit result or kBarcodeTooNarrow, with nothing drawn. The surface is always left
// in the scale it had. With minimumModulePixels, modules are at least that many pixels wide and
// the symbol may reach past right.
int drawBarcode(DrawingSurface &surface, const QString &text, double left, double top, double right,
                double bottom, int minimumModulePixels = 0);

}  // namespace shelflabels

/*
 * Appends each drawing call to one list with a copy of the font, scale and draw width in force, so
 * later setters leave earlier entries as they were.
 */
#include "RecordingSurface.h"

using namespace shelflabels;

namespace shelflabels {

QList<SurfaceCall> RecordingSurface::callsOf(SurfaceOp op) const
{
    QList<SurfaceCall> out;
    for (const SurfaceCall &c : calls)
        if (c.op == op)
            out.append(c);
    return out;
}

QStringList RecordingSurface::texts() const
{
    QStringList out;
    for (const SurfaceCall &c : calls)
        if (c.op == SurfaceOp::PrintText)
            out.append(c.text);
    return out;
}

void RecordingSurface::clear()
{
    // Clearing adds an entry and keeps the earlier ones; the position goes back to 0, 0.
    add(SurfaceOp::Clear, {}, 0);
    m_x = 0;
    m_y = 0;
}

void RecordingSurface::printText(const QString &text)
{
    add(SurfaceOp::PrintText, {m_x, m_y}, m_fore, text);
    // Only x returns to 0: y stays, so a second text without setCurrentY is recorded at the same
    // height.
    m_x = 0;
}

void RecordingSurface::add(SurfaceOp op, QList<double> args, Colour c, const QString &text)
{
    SurfaceCall call;
    call.op = op;
    call.text = text;
    call.args = std::move(args);
    call.colour = c;
    call.fontName = m_fontName;
    call.fontSize = m_fontSize;
    call.bold = m_bold;
    call.italic = m_italic;
    call.underline = m_underline;
    call.scale = m_scale;
    call.drawWidth = m_drawWidth;
    calls.append(call);
}

}  // namespace shelflabels

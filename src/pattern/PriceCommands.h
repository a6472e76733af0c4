#pragma once
// The buttons of the four price elements' panels and the 枠に合わせて縮小 boxes: each changes
// the price pattern and, as the six's do, ends in the JAN box; the document tells the window
// what changed, and the window shows it.

#include "pattern/PatternCommands.h"
#include "pattern/PricePattern.h"

class EntryView;

void choosePriceElementFont(PricePattern &pattern, EntryView &view, PriceElement element);
void choosePriceElementColour(PricePattern &pattern, EntryView &view, PriceElement element);
void togglePriceElementShown(PricePattern &pattern, EntryView &view, PriceElement element);
void nudgePriceElement(PricePattern &pattern, EntryView &view, PriceElement element,
                       NudgeDirection direction);
void setTaxMarkForm(PricePattern &pattern, EntryView &view, TaxMarkForm form);
void setTaxLegend(PricePattern &pattern, EntryView &view, bool on);
void setSaleBadge(PricePattern &pattern, EntryView &view, bool on);
void setFitToLabel(PricePattern &pattern, EntryView &view, LabelElement element, bool on);

// The price elements' part of pt保存, once data.txt is written: their companion file beside it,
// whole or not at all; a failure is told in a message and leaves the old file. True when
// written.
bool savePricePatternFile(const PricePattern &pattern, EntryView &view,
                          const PatternFileLocation &location = defaultPatternFileLocation());

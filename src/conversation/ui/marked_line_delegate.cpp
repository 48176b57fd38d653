/*
 * Paints the line cell of a log hit. The style draws the cell's background, selection and focus
 * with its text removed. The line is then laid out on one unwrapped line, with the marked ranges
 * in bold, and clipped to the cell's text area. When the first mark would end past the area's
 * right edge, the line is drawn from shortly before that mark, behind an ellipsis, so the mark
 * stays visible.
 */
#include "conversation/ui/marked_line_delegate.h"

#include "conversation/text_find.h"
#include "conversation/ui/log_hits_model.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace quillo {

void MarkedLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QString line = item.text;
    QList<TextRange> marks = index.data(LogHitsModel::MarksRole).value<QList<TextRange>>();
    // The cell's background, selection and focus as the style draws them, without its text.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    // Two pixels are kept clear on each side of the text; a cell too narrow for any text draws
    // nothing more.
    const QRect area =
        style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
    if (area.width() <= 0)
        return;

    // A mark far into a long line: the line from a little before it, after an ellipsis.
    const QFontMetrics metrics(item.font);
    // Taking a mark at 200 as an example, cut is 200 minus kLeadIn. After the one-character
    // ellipsis is put in front, each mark moves by 1 minus cut, so this one starts at kLeadIn plus
    // 1.
    if (!marks.isEmpty() && marks.constFirst().start > kLeadIn &&
        metrics.horizontalAdvance(line.left(marks.constFirst().end())) > area.width()) {
        qsizetype cut = marks.constFirst().start - kLeadIn;
        // Stepping back keeps a surrogate pair together rather than cutting it in half.
        if (line[cut].isLowSurrogate())
            --cut;
        const QString ellipsis(QChar(0x2026));
        line = ellipsis + line.sliced(cut);
        for (TextRange& mark : marks)
            mark.start += ellipsis.size() - cut;
    }

    QList<QTextLayout::FormatRange> formats;
    for (const TextRange& mark : marks) {
        // A mark that falls outside the (possibly shortened) line is left out, so the layout never
        // gets a range beyond its text.
        if (mark.start < 0 || mark.end() > line.size())
            continue;
        QTextLayout::FormatRange bold;
        bold.start = int(mark.start);
        bold.length = int(mark.length);
        bold.format.setFontWeight(QFont::Bold);
        formats.append(bold);
    }
    QTextLayout layout(line, item.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    textOption.setTextDirection(item.direction);
    layout.setTextOption(textOption);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine textLine = layout.createLine();
    // A very wide line keeps the text from ever breaking; the clip to the area trims whatever does
    // not fit.
    if (textLine.isValid())
        textLine.setLineWidth(1e6);
    layout.endLayout();
    if (!textLine.isValid())
        return;

    painter->save();
    painter->setClipRect(area);
    // The bold ranges set only the weight, so every character takes its colour from this pen:
    // highlighted text when selected, and the disabled group when the cell is disabled.
    const bool selected = item.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->setPen(
        item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    // The single line is centred vertically in the area.
    const qreal y = area.top() + (area.height() - textLine.height()) / 2;
    layout.draw(painter, QPointF(area.left(), y));
    painter->restore();
}

} // namespace quillo

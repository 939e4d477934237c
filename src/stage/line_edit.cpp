/*
 * Paints a themed box and leaves text, cursor and selection to a QLineEdit that a child proxy
 * holds on top of it. Theme and read-only changes both run on_theme_changed(), which recolours the
 * editor, places it inside the box and drops the cached reach and picture. Focus reaches paint()
 * through the event filter, and the editor's signals are passed on as text_changed and submitted.
 */
#include "stage/line_edit.h"
#include "stage/theme_keys.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QLineEdit>
#include <QPainter>

LineEdit::LineEdit(QGraphicsItem* parent) : Control(parent), _proxy(new QGraphicsProxyWidget(this)) {
    _edit = new QLineEdit;
    _edit->setFrame(false);
    _edit->setAttribute(Qt::WA_TranslucentBackground);
    _edit->setAutoFillBackground(false);
    _edit->installEventFilter(this);
    _proxy->setWidget(_edit);
    connect(_edit, &QLineEdit::textChanged, this, &LineEdit::text_changed);
    connect(_edit, &QLineEdit::returnPressed, this, [this] { Q_EMIT submitted(_edit->text()); });
    // Has to come after setWidget(): it styles the editor and sets the geometry of the proxy that
    // holds it.
    on_theme_changed();
}

// The proxy, a child item, deletes the editor only later, in a base destructor; focus events sent
// then no longer come to this filter.
LineEdit::~LineEdit() { _edit->removeEventFilter(this); }

QString LineEdit::text() const { return _edit->text(); }
void LineEdit::set_text(const QString& text) { _edit->setText(text); }
void LineEdit::set_placeholder(const QString& text) { _edit->setPlaceholderText(text); }

void LineEdit::set_read_only(bool on) {
    _edit->setReadOnly(on);
    // The flag picks the text colour and the box, and paint()'s cache key does not hold it, so the
    // whole look is refreshed.
    on_theme_changed();
}

bool LineEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        _editing = event->type() == QEvent::FocusIn;
        update();
    }
    return Control::eventFilter(watched, event);
}

StyleBox LineEdit::current_style() const {
    if (_edit->isReadOnly()) return theme_style(ThemeKey::READ_ONLY, theme_style(ThemeKey::NORMAL));
    return theme_style(ThemeKey::NORMAL);
}

void LineEdit::on_theme_changed() {
    const QColor text = theme_color(ThemeKey::FONT_COLOR);
    QPalette pal = _edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Window, Qt::transparent);
    pal.setColor(QPalette::Text,
                 _edit->isReadOnly() ? theme_color(ThemeKey::FONT_UNEDITABLE_COLOR, text) : text);
    pal.setColor(QPalette::PlaceholderText, theme_color(ThemeKey::FONT_PLACEHOLDER_COLOR, text));
    pal.setColor(QPalette::Highlight,
                 theme_color(ThemeKey::SELECTION_COLOR, QColor(0x33, 0x66, 0xcc, 0x80)));
    pal.setColor(QPalette::HighlightedText, text);
    _edit->setPalette(pal);
    _edit->setFont(theme_font());
    place_editor();
    prepareGeometryChange();
    _reach.reset();
    _cache.invalidate();
    Control::on_theme_changed();
}

void LineEdit::resizeEvent(QGraphicsSceneResizeEvent* event) {
    Control::resizeEvent(event);
    place_editor();
}

void LineEdit::place_editor() {
    // The field keeps the normal box's margins in every state, so the text never jumps.
    const QRectF content = theme_style(ThemeKey::NORMAL).content_rect(rect());
    _proxy->setGeometry(content);
}

QSizeF LineEdit::sizeHint(Qt::SizeHint which, const QSizeF& constraint) const {
    if (which != Qt::MinimumSize && which != Qt::PreferredSize) return QGraphicsWidget::sizeHint(which, constraint);
    const QFontMetricsF fm(theme_font());
    const QSizeF margins = theme_style(ThemeKey::NORMAL).minimum_size();
    // With an average character 8 wide, 128 is preferred and 32 the least, before the box's
    // margins are added.
    const qreal w = which == Qt::PreferredSize ? fm.averageCharWidth() * 16 : fm.averageCharWidth() * 4;
    return QSizeF(w, fm.height() + 4) + margins;
}

QRectF LineEdit::boundingRect() const {
    if (!_reach) {
        QMarginsF reach;
        // Takes the larger overhang for each side, so 2 and 6 on the left give 6. The focus box
        // counts even without focus, so gaining focus leaves the bounds alone and eventFilter()
        // needs just update().
        for (const StyleBox& box :
             {current_style(), theme_style(ThemeKey::FOCUS, StyleBox::empty())}) {
            const QMarginsF m = box.paint_overhang();
            reach =
                QMarginsF(std::max(reach.left(), m.left()), std::max(reach.top(), m.top()),
                          std::max(reach.right(), m.right()), std::max(reach.bottom(), m.bottom()));
        }
        _reach = reach;
    }
    return rect().marginsAdded(*_reach);
}

void LineEdit::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QColor tint = effective_tint();
    // A read-only field can still take focus, but shows no focus box.
    const bool focus = _editing && !_edit->isReadOnly();
    const size_t state =
        qHashMulti(0, focus, size().width(), size().height(), quint64(tint.rgba64()));
    _cache.paint(painter, boundingRect(), state, [this, focus, &tint](QPainter* p) {
        current_style().paint(p, rect(), tint);
        // The focus box goes over the field's own box, as a ring or a recolouring.
        if (focus) theme_style(ThemeKey::FOCUS, StyleBox::empty()).paint(p, rect(), tint);
    });
}

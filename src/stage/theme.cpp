/*
 * Holds theme items by type and name and turns a theme into text and back. load() reads a file and
 * hands it to from_text(), which walks the lines and lets Parser check each one; style sections
 * fill a map by id, and the [theme] entries after them copy boxes out of it. to_text() writes the
 * same grammar, so a key added to the writer needs its twin in Parser. The setters cut colours to
 * 8 bits a channel, so that a colour comes back from the text as it was stored. One shared pointer
 * holds the global theme for the whole process.
 */
#include "stage/theme.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Has to match the first non-blank line in full, so text with another number after the name is
// refused.
constexpr auto HEADER = "tessivane-theme 1";
// These names serve both sides: style_lines() writes them into section headers and from_text()
// accepts no others.
const QString FLAT_TYPE = QStringLiteral("StyleBoxFlat");
const QString EMPTY_TYPE = QStringLiteral("StyleBoxEmpty");
const QString LINE_TYPE = QStringLiteral("StyleBoxLine");

QString sub_type_of(const StyleBox& b) {
    switch (b.kind) {
    case StyleBox::Kind::EMPTY: return EMPTY_TYPE;
    case StyleBox::Kind::LINE: return LINE_TYPE;
    case StyleBox::Kind::FLAT: break;
    }
    return FLAT_TYPE;
}

// Built on first use and handed out by reference so that set_global() can replace it. It is not
// null at any time, since set_global() puts an empty theme in place of null.
std::shared_ptr<const Theme>& global_theme() {
    static std::shared_ptr<const Theme> theme = std::make_shared<Theme>();
    return theme;
}

// QColor keeps 16 bits a channel and remembers its colour model, and both count when colours are
// compared. Going through 8-bit RGBA settles both: a red of 0.5 becomes 128 of 255, and an HSV
// colour becomes RGB.
QColor quantised(const QColor& c) { return QColor::fromRgba(c.rgba()); }

StyleBox quantised(StyleBox box) {
    box.bg = quantised(box.bg);
    box.border_color = quantised(box.border_color);
    box.shadow_color = quantised(box.shadow_color);
    return box;
}

// ---- writing ----

QString num(qreal v) { return QString::number(v, 'g', 10); }

// Alpha comes last, unlike in Qt's own #AARRGGBB names, and color() in Parser splits it in the
// same order. Opaque red is #ff0000ff; the zero fill keeps a channel of 10 as 0a, so there are
// eight digits each time.
QString color_text(const QColor& c) {
    return QStringLiteral("#%1%2%3%4")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .arg(c.alpha(), 2, 16, QLatin1Char('0'));
}

// Backslashes are doubled first; the other way round, those put before the quotes would be doubled
// too. The text a"b becomes "a\"b", which take_quoted() undoes.
QString quoted(const QString& s) {
    QString out = s;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString font_text(const ThemeFont& f) { return QStringLiteral("font(%1, %2)").arg(quoted(f.family)).arg(f.weight); }

// One section: its header, the margins that every kind has, then the fields of the box's kind. The
// keys must be those that style_field() accepts for that kind.
QStringList style_lines(const StyleBox& b, const QString& type, const QString& id) {
    QStringList out{QStringLiteral("[style %1 %2]").arg(quoted(type), quoted(id))};
    out << QStringLiteral("margins = %1 %2 %3 %4")
               .arg(num(b.margins.left()), num(b.margins.top()), num(b.margins.right()), num(b.margins.bottom()));
    // Stopping here is required, as style_field() refuses any key but margins for an empty box.
    if (b.kind == StyleBox::Kind::EMPTY) return out;
    // A line keeps its colour in bg, the field a flat box uses for its fill, but writes it under
    // the key color.
    if (b.kind == StyleBox::Kind::LINE) {
        out << QStringLiteral("color = %1").arg(color_text(b.bg))
            << QStringLiteral("thickness = %1").arg(b.line_thickness)
            << QStringLiteral("grow = %1").arg(b.line_grow)
            << QStringLiteral("vertical = %1").arg(b.line_vertical ? "true" : "false");
        return out;
    }
    // Values are written even when they equal a default, so the text does not change its meaning
    // if a default does.
    out << QStringLiteral("bg_color = %1").arg(color_text(b.bg))
        << QStringLiteral("draw_center = %1").arg(b.draw_center ? "true" : "false")
        << QStringLiteral("border_color = %1").arg(color_text(b.border_color))
        << QStringLiteral("border = %1 %2 %3 %4")
               .arg(b.border.left())
               .arg(b.border.top())
               .arg(b.border.right())
               .arg(b.border.bottom())
        << QStringLiteral("radius = %1 %2 %3 %4").arg(b.radius[0]).arg(b.radius[1]).arg(b.radius[2]).arg(b.radius[3])
        << QStringLiteral("shadow_color = %1").arg(color_text(b.shadow_color))
        << QStringLiteral("shadow_size = %1").arg(b.shadow_size)
        << QStringLiteral("shadow_offset = %1 %2").arg(num(b.shadow_offset.x()), num(b.shadow_offset.y()))
        << QStringLiteral("anti_aliased = %1").arg(b.anti_aliased ? "true" : "false");
    return out;
}

// ---- reading ----

struct Parser {
    // The first failure, or empty while all is well; from_text() decides by this alone whether the
    // theme is broken.
    QString error;
    int line_no = 0;

    // Returns false so that a check can report and leave in one statement. Later calls keep the
    // first message, which is the one nearest the cause.
    bool fail(const QString& what) {
        if (error.isEmpty()) error = QStringLiteral("line %1: %2").arg(line_no).arg(what);
        return false;
    }

    // A double-quoted string at the front of s; s keeps what follows.
    bool take_quoted(QStringView& s, QString* out) {
        // Works on the caller's view: after success it starts just behind the closing quote, so
        // calls can follow one another along a line. On failure the output text is left as it was.
        s = s.trimmed();
        if (!s.startsWith(QLatin1Char('"'))) return fail(QStringLiteral("expected a quoted text"));
        QString value;
        for (qsizetype i = 1; i < s.size(); ++i) {
            const QChar c = s[i];
            // The character after a backslash is taken as it stands, whatever it is, so \n gives
            // the letter n and no line break. A backslash at the very end has nothing to escape
            // and is added as text, and the string then fails as unterminated.
            if (c == QLatin1Char('\\') && i + 1 < s.size()) {
                value += s[++i];
            } else if (c == QLatin1Char('"')) {
                *out = value;
                s = s.mid(i + 1);
                return true;
            } else {
                value += c;
            }
        }
        return fail(QStringLiteral("unterminated text"));
    }

    // Closes a value: blanks may follow it, anything else is an error.
    bool take_end(QStringView s) {
        if (!s.trimmed().isEmpty()) return fail(QStringLiteral("unexpected text after the value"));
        return true;
    }

    // Exactly eight digits are needed, so a colour without alpha is refused. #ff800040 gives red
    // 255, green 128, blue 0 and alpha 64.
    bool color(QStringView s, QColor* out) {
        static const QRegularExpression re(QStringLiteral("^#([0-9a-fA-F]{8})$"));
        const auto m = re.match(s.trimmed());
        if (!m.hasMatch()) return fail(QStringLiteral("bad colour"));
        const uint v = m.captured(1).toUInt(nullptr, 16);
        *out = QColor(int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff));
        return true;
    }

    // A number too large for an int fails like one that is not a number. The output is then
    // overwritten with 0, which does no harm as a failed line ends the parse.
    bool integer(QStringView s, int* out) {
        bool ok = false;
        *out = s.trimmed().toInt(&ok);
        return ok || fail(QStringLiteral("bad whole number"));
    }

    bool boolean(QStringView s, bool* out) {
        const auto t = s.trimmed();
        if (t == u"true") *out = true;
        else if (t == u"false") *out = false;
        else return fail(QStringLiteral("bad true/false"));
        return true;
    }

    // The caller's array must have room for count values. Runs of blanks count as one separator,
    // and too many numbers fail just as too few do. Values before a bad one are already written
    // when it fails.
    bool numbers(QStringView s, int count, qreal* out) {
        const auto parts = s.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != count) return fail(QStringLiteral("expected %1 numbers").arg(count));
        for (int i = 0; i < count; ++i) {
            bool ok = false;
            out[i] = parts[i].toDouble(&ok);
            if (!ok) return fail(QStringLiteral("bad number"));
        }
        return true;
    }

    // A call such as style("id"), icon("path") or font("family", 700).
    bool call(QStringView s, QStringView name, QString* text, int* number = nullptr) {
        s = s.trimmed();
        // The bracket must follow the name directly. With both brackets proved here, the length
        // taken below cannot be negative: font("Sans", 700) has 17 characters, so 17 - 4 - 2 = 11
        // remain, which are "Sans", 700 with its quotes.
        if (!s.startsWith(name) || !s.endsWith(QLatin1Char(')')) || s.mid(name.size(), 1) != u"(")
            return fail(QStringLiteral("expected %1(...)").arg(name));
        QStringView inner = s.mid(name.size() + 1, s.size() - name.size() - 2);
        if (!take_quoted(inner, text)) return false;
        // Without a place for a number nothing may follow the text; with one, the comma and the
        // number are required.
        if (!number) return take_end(inner);
        inner = inner.trimmed();
        if (!inner.startsWith(QLatin1Char(','))) return fail(QStringLiteral("expected a weight"));
        return integer(inner.mid(1), number);
    }

    // Sets one field of a box whose kind the section header has already fixed; that kind decides
    // which keys are known. A key given twice keeps its last value.
    bool style_field(StyleBox& b, QStringView key, QStringView value) {
        qreal v[4];
        if (key == u"margins") {
            if (!numbers(value, 4, v)) return false;
            b.margins = QMarginsF(v[0], v[1], v[2], v[3]);
            return true;
        }
        if (b.kind == StyleBox::Kind::EMPTY) return fail(QStringLiteral("an empty box has only margins"));
        if (b.kind == StyleBox::Kind::LINE) {
            if (key == u"color") return color(value, &b.bg);
            if (key == u"thickness") return integer(value, &b.line_thickness);
            if (key == u"grow") return integer(value, &b.line_grow);
            if (key == u"vertical") return boolean(value, &b.line_vertical);
            return fail(QStringLiteral("unknown line field %1").arg(key));
        }
        if (key == u"bg_color") return color(value, &b.bg);
        if (key == u"draw_center") return boolean(value, &b.draw_center);
        if (key == u"border_color") return color(value, &b.border_color);
        // Read as reals and cut towards zero, so a border of 2.9 is stored as 2. The radius below
        // is treated the same way.
        if (key == u"border") {
            if (!numbers(value, 4, v)) return false;
            b.border = QMargins(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
            return true;
        }
        if (key == u"radius") {
            if (!numbers(value, 4, v)) return false;
            for (int i = 0; i < 4; ++i) b.radius[i] = int(v[i]);
            return true;
        }
        if (key == u"shadow_color") return color(value, &b.shadow_color);
        if (key == u"shadow_size") return integer(value, &b.shadow_size);
        if (key == u"shadow_offset") {
            if (!numbers(value, 2, v)) return false;
            b.shadow_offset = QPointF(v[0], v[1]);
            return true;
        }
        if (key == u"anti_aliased") return boolean(value, &b.anti_aliased);
        return fail(QStringLiteral("unknown style field %1").arg(key));
    }

    // Handles one line of the [theme] section: the two defaults, Type/base_type, or
    // Type/category/name. Items go in through the setters, so colours read from text are cut to 8
    // bits as well.
    bool theme_entry(Theme& t, const std::map<QString, StyleBox>& styles, QStringView key, QStringView value) {
        if (key == u"default_font") {
            // Read into a local first, so the theme gets a default font only when family and
            // weight are both good.
            ThemeFont f;
            if (!call(value, u"font", &f.family, &f.weight)) return false;
            t.default_font = f;
            return true;
        }
        if (key == u"default_font_size") return integer(value, &t.default_font_size);
        const auto parts = key.split(QLatin1Char('/'));
        if (parts.size() == 2 && parts[1] == u"base_type") {
            QString base;
            if (!take_quoted(value, &base) || !take_end(value)) return false;
            t.set_variant(parts[0].toString(), base);
            return true;
        }
        // Button/colors/font_color splits into type, category and name. Empty parts are kept by
        // the split, so a key ending in a slash is caught here, and a slash inside a name gives
        // four parts and fails.
        if (parts.size() != 3 || parts[0].isEmpty() || parts[2].isEmpty())
            return fail(QStringLiteral("expected Type/category/name"));
        const QString type = parts[0].toString();
        const QString name = parts[2].toString();
        const QStringView cat = parts[1];
        if (cat == u"styles") {
            QString id;
            if (!call(value, u"style", &id)) return false;
            // The box is copied into the theme, so several entries may name the same id and still
            // be changed apart later.
            const auto it = styles.find(id);
            if (it == styles.end()) return fail(QStringLiteral("no style %1 above").arg(id));
            t.set_style(type, name, it->second);
        } else if (cat == u"colors") {
            QColor c;
            if (!color(value, &c)) return false;
            t.set_color(type, name, c);
        } else if (cat == u"fonts") {
            ThemeFont f;
            if (!call(value, u"font", &f.family, &f.weight)) return false;
            t.set_font(type, name, f);
        } else if (cat == u"font_sizes" || cat == u"constants") {
            int n = 0;
            if (!integer(value, &n)) return false;
            if (cat == u"font_sizes") t.set_font_size(type, name, n);
            else t.set_constant(type, name, n);
        } else if (cat == u"icons") {
            QString path;
            if (!call(value, u"icon", &path)) return false;
            t.set_icon(type, name, path);
        } else {
            return fail(QStringLiteral("unknown category %1").arg(cat));
        }
        return true;
    }
};

// The member pointer picks the map to search, so one body serves all item kinds that are returned
// by value. An unknown type and a missing name both give nullopt. A variant's base_type is not
// followed; falling back to the base is up to the caller.
template <typename V>
std::optional<V> lookup(const Theme& t, const QString& type, const QString& name,
                        std::map<QString, V> ThemeType::*member) {
    const ThemeType* tt = t.find(type);
    if (!tt) return std::nullopt;
    const auto& m = tt->*member;
    const auto it = m.find(name);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

}  // namespace

QFont ThemeFont::at(int pixel_size) const {
    QFont f(family);
    // QFont rejects a pixel size of zero or less, so such sizes become 1.
    f.setPixelSize(std::max(1, pixel_size));
    f.setWeight(QFont::Weight(weight));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Like the other setters, this creates the type on first mention and overwrites what was there
// under the same name.
void Theme::set_variant(const QString& variant, const QString& base_type) { types[variant].base_type = base_type; }
void Theme::set_style(const QString& type, const QString& name, StyleBox box) {
    types[type].styles[name] = quantised(std::move(box));
}
void Theme::set_color(const QString& type, const QString& name, const QColor& color) {
    types[type].colors[name] = quantised(color);
}
void Theme::set_font(const QString& type, const QString& name, const ThemeFont& font) { types[type].fonts[name] = font; }
void Theme::set_font_size(const QString& type, const QString& name, int size) { types[type].font_sizes[name] = size; }
void Theme::set_constant(const QString& type, const QString& name, int value) { types[type].constants[name] = value; }
void Theme::set_icon(const QString& type, const QString& name, const QString& path) { types[type].icons[name] = path; }

// Looks up without inserting, unlike the setters. The pointer stays good while other types are
// added, since map nodes do not move, but not beyond the life of the theme.
const ThemeType* Theme::find(const QString& type) const {
    const auto it = types.find(type);
    return it == types.end() ? nullptr : &it->second;
}

// Points into this theme rather than at a copy: a later set_style() for the same type and name
// changes the box the caller is looking at.
const StyleBox* Theme::style(const QString& type, const QString& name) const {
    const ThemeType* tt = find(type);
    if (!tt) return nullptr;
    const auto it = tt->styles.find(name);
    return it == tt->styles.end() ? nullptr : &it->second;
}
std::optional<QColor> Theme::color(const QString& type, const QString& name) const {
    return lookup(*this, type, name, &ThemeType::colors);
}
std::optional<ThemeFont> Theme::font(const QString& type, const QString& name) const {
    return lookup(*this, type, name, &ThemeType::fonts);
}
std::optional<int> Theme::font_size(const QString& type, const QString& name) const {
    return lookup(*this, type, name, &ThemeType::font_sizes);
}
std::optional<int> Theme::constant(const QString& type, const QString& name) const {
    return lookup(*this, type, name, &ThemeType::constants);
}
std::optional<QString> Theme::icon(const QString& type, const QString& name) const {
    return lookup(*this, type, name, &ThemeType::icons);
}

// One pass fills two lists, style sections and theme entries, because from_text() wants every
// style before [theme]. The maps are sorted, so the order in which items were set does not show in
// the text.
QString Theme::to_text() const {
    QStringList subs;
    QStringList entries{QStringLiteral("[theme]")};
    std::map<QString, int> counts;
    if (default_font) entries << QStringLiteral("default_font = %1").arg(font_text(*default_font));
    if (default_font_size > 0) entries << QStringLiteral("default_font_size = %1").arg(default_font_size);
    for (const auto& [type, tt] : types) {
        // Written for variants alone. A type with no base and no items adds no line, so it is
        // absent after reading back.
        if (!tt.base_type.isEmpty()) entries << QStringLiteral("%1/base_type = %2").arg(type, quoted(tt.base_type));
        for (const auto& [name, c] : tt.colors)
            entries << QStringLiteral("%1/colors/%2 = %3").arg(type, name, color_text(c));
        for (const auto& [name, v] : tt.constants) entries << QStringLiteral("%1/constants/%2 = %3").arg(type, name).arg(v);
        for (const auto& [name, v] : tt.font_sizes)
            entries << QStringLiteral("%1/font_sizes/%2 = %3").arg(type, name).arg(v);
        for (const auto& [name, f] : tt.fonts) entries << QStringLiteral("%1/fonts/%2 = %3").arg(type, name, font_text(f));
        for (const auto& [name, p] : tt.icons)
            entries << QStringLiteral("%1/icons/%2 = icon(%3)").arg(type, name, quoted(p));
        for (const auto& [name, box] : tt.styles) {
            const QString sub_type = sub_type_of(box);
            // Each kind has its own count: the first flat box is StyleBoxFlat_01, the next
            // StyleBoxFlat_02, while the first line box is StyleBoxLine_01. Two digits are the
            // least, so number 100 is written in full. Equal boxes still get a section each.
            const QString id = QStringLiteral("%1_%2").arg(sub_type).arg(++counts[sub_type], 2, 10, QLatin1Char('0'));
            subs << style_lines(box, sub_type, id) << QString();
            entries << QStringLiteral("%1/styles/%2 = style(%3)").arg(type, name, quoted(id));
        }
    }
    // The empty string after each section makes the blank line between sections. With no styles,
    // [theme] comes right after the blank line under the header.
    return QStringList{QString::fromLatin1(HEADER), QString()}.join(QLatin1Char('\n')) + QLatin1Char('\n') +
           subs.join(QLatin1Char('\n')) + (subs.isEmpty() ? QString() : QStringLiteral("\n")) +
           entries.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Reads line by line and stops at the first failure. What was gathered up to then is dropped, so a
// caller gets a whole theme or none.
std::optional<Theme> Theme::from_text(const QString& text, QString* error) {
    Parser p;
    Theme theme;
    std::map<QString, StyleBox> styles;
    enum class Section { NONE, STYLE, THEME } section = Section::NONE;
    // Points at the box in the styles map that the open section fills. It is set before the
    // section becomes STYLE, so it is not null when a field is read, and adding further styles
    // does not move it.
    StyleBox* current = nullptr;
    bool header_seen = false;
    static const QRegularExpression style_header(QStringLiteral(R"(^\[style\s+(.*)\]$)"));

    const auto lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        // Counted before blank lines are skipped, so that messages give the line number seen in an
        // editor.
        ++p.line_no;
        // Also drops the carriage return of files with Windows line ends.
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        if (!header_seen) {
            if (line != QLatin1String(HEADER)) {
                p.fail(QStringLiteral("not a theme file"));
                break;
            }
            header_seen = true;
            continue;
        }
        if (line == QLatin1String("[theme]")) {
            section = Section::THEME;
            continue;
        }
        if (const auto m = style_header.match(line); m.hasMatch()) {
            // Entries look their styles up as they are read, so a style may not follow once
            // [theme] has begun.
            if (section == Section::THEME) {
                p.fail(QStringLiteral("styles come before [theme]"));
                break;
            }
            QString type, id;
            // Each call moves this view forward, so the type must be taken before the id, and
            // nothing may be left after both.
            QStringView rest = m.capturedView(1);
            if (!p.take_quoted(rest, &type) || !p.take_quoted(rest, &id) || !p.take_end(rest)) break;
            if (type != FLAT_TYPE && type != EMPTY_TYPE && type != LINE_TYPE) {
                p.fail(QStringLiteral("unknown style type %1").arg(type));
                break;
            }
            // Refused because a second box would replace the first under the id, and entries could
            // not tell which was meant.
            if (styles.count(id)) {
                p.fail(QStringLiteral("style %1 twice").arg(id));
                break;
            }
            StyleBox box;
            // The starting values here are what a section keeps for the fields it leaves out.
            if (type == EMPTY_TYPE) box = StyleBox::empty();
            if (type == LINE_TYPE) box = StyleBox::line(Qt::transparent, 1, 0, false);
            // The address is that of the box in the map; the local one is gone at the end of this
            // block.
            current = &(styles[id] = box);
            section = Section::STYLE;
            continue;
        }
        // Splits at the first equals sign, so a quoted value may hold more of them. The line is
        // trimmed, so a position of 0 means an empty key and -1 no sign at all; both are refused,
        // as is a field before the first section.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || section == Section::NONE) {
            p.fail(QStringLiteral("expected key = value"));
            break;
        }
        const QStringView key = QStringView(line).left(eq).trimmed();
        const QStringView value = QStringView(line).mid(eq + 1);
        const bool ok = section == Section::STYLE ? p.style_field(*current, key, value)
                                                  : p.theme_entry(theme, styles, key, value);
        if (!ok) break;
    }
    if (p.error.isEmpty() && !header_seen) p.fail(QStringLiteral("empty file"));
    if (!p.error.isEmpty()) {
        if (error) *error = p.error;
        return std::nullopt;
    }
    return theme;
}

// The caller gets its own fallback pointer back on failure, null included. A broken file is not
// used in part, and the warning carries the parser's line number.
std::shared_ptr<const Theme> Theme::load(const QString& path, std::shared_ptr<const Theme> fallback) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("[theme] cannot open %s, using the default theme", qPrintable(path));
        return fallback;
    }
    QString error;
    auto theme = from_text(QString::fromUtf8(file.readAll()), &error);
    if (!theme) {
        qWarning("[theme] %s is broken (%s), using the default theme", qPrintable(path), qPrintable(error));
        return fallback;
    }
    return std::make_shared<const Theme>(std::move(*theme));
}

// Swaps the pointer, not the contents: whoever still holds the earlier theme from global() keeps
// it alive and unchanged. Null resets to an empty theme.
void Theme::set_global(std::shared_ptr<const Theme> theme) {
    global_theme() = theme ? std::move(theme) : std::make_shared<Theme>();
}

std::shared_ptr<const Theme> Theme::global() { return global_theme(); }

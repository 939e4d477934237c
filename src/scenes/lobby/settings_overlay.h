#pragma once

#include "stage/control.h"

#include <QString>

class BoxContainer;
class Button;
class Label;
class PanelContainer;

// The hall's settings card: the account (with binding for a guest), the server, the version,
// the sound switch and sign-out. Shows what it is given and reports the presses.
class SettingsOverlay : public Control {
    Q_OBJECT
public:
    static constexpr qreal MIN_WIDTH_LANDSCAPE = 460;
    static constexpr qreal MIN_WIDTH_PORTRAIT = 400;
    static inline const QString DEFAULT_VERSION = QStringLiteral("0.1.0");

    explicit SettingsOverlay(QGraphicsItem* parent = nullptr);

    // The address without "wss://" (else "ws://") in front and "/ws" at the end.
    [[nodiscard]] static QString short_server(const QString& url);

    // Fills the card: the account ("" for a guest), the server address and the version.
    void fill(bool guest, const QString& account, const QString& server_url, const QString& version);
    // Sets the switch without reporting it.
    void set_sound(bool on);
    [[nodiscard]] bool sound() const { return _sound_on; }
    void set_portrait(bool portrait);

Q_SIGNALS:
    void bind_requested();
    void logout_requested();
    void sound_toggled(bool on);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Label* add_row(BoxContainer* box, const QString& caption, const char* value_name);

    bool _sound_on = true;
    PanelContainer* _card = nullptr;
    Label* _account = nullptr;
    Label* _server = nullptr;
    Label* _version = nullptr;
    Button* _bind = nullptr;
    Button* _sfx = nullptr;
};

#include "scenes/lobby/create_room_dialog.h"

CreateRoomDialog::CreateRoomDialog(QGraphicsItem* parent) : Control(parent) {
    setObjectName(QStringLiteral("Dialog"));
    set_fill_parent(true);
    hide();
}

CreateRoomDialog::~CreateRoomDialog() = default;

void CreateRoomDialog::open(const QVariantMap&) { show(); }

void CreateRoomDialog::close() { hide(); }

void CreateRoomDialog::preset(int, const QString&) {}

void CreateRoomDialog::confirm() {}

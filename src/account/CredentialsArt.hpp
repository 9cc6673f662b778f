#pragma once
// CredentialsArt: the pictures of the credentials screen drawn by code: the two states of the
// show-password eye. Each is a Sprite that draws itself into any rectangle.

#include "engine/ui/Sprite.hpp"

class CredentialsArt {
public:
    // The password is readable: an open eye.
    static engine::ui::Sprite PasswordShown();
    // The password is masked: the eye closed, with its lashes down.
    static engine::ui::Sprite PasswordHidden();
};

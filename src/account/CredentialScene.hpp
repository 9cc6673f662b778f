#pragma once
// The credentials scene ("CredentialScene"): the night sky with Wisp, who greets the user,
// and beside it the entry, login (with the password reset area), register and terms panels,
// the pop-up box and the busy indicator, laid out for 1920x1080 and wired to the screen's
// controllers. Every node a controller field refers to carries the field's name, and every
// button the name of its operation, so scripts can address them.

namespace engine::core {
class Node;
}

void BuildCredentialScene(engine::core::Node& root);

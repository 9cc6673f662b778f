/*
 * Keeps a tree of named nodes in which a parent owns its children, and tells attached controllers
 * when their effective state changes. That state depends on the live flag and on the active flags
 * up to the root, so changing a flag, moving a node or attaching a controller checks it before
 * calling lifecycle methods. Destruction has two steps: destroy marks and queues the node with the
 * engine, and destroy_now runs the callbacks and expires the references.
 */
#include "engine/core/Node.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"

namespace engine::core {

Node::Node(std::string name, Engine* engine) : name_(std::move(name)), engine_(engine) {}

Node::~Node() = default;

bool Node::active_in_hierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

// Compares the effective state before and after the flip, so a node under an inactive parent
// changes its flag without any lifecycle call.
void Node::set_active(bool active) {
    if (active_ == active) return;
    const bool was = active_in_hierarchy();
    active_ = active;
    if (live_ && was != active_in_hierarchy()) propagate_active(!was);
}

void Node::propagate_active(bool now_active) {
    // Controllers of this node first, then the children that are themselves active.
    for (std::size_t i = 0; i < controllers_.size(); ++i) {
        if (now_active)
            controllers_[i]->lifecycle_enable();
        else
            controllers_[i]->lifecycle_disable();
    }
    // A child that is itself inactive was off before and stays off, so its subtree is skipped.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->active_) children_[i]->propagate_active(now_active);
}

Node& Node::add_child(std::string name) {
    auto child = std::make_unique<Node>(std::move(name), engine_);
    child->parent_ = this;
    child->live_ = live_;
    children_.push_back(std::move(child));
    return *children_.back();
}

std::unique_ptr<Node> Node::detach_child(Node& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void Node::set_parent(Node& new_parent) {
    if (!parent_ || parent_ == &new_parent) return;
    for (Node* n = &new_parent; n; n = n->parent_)
        if (n == this) return;  // never under itself
    // Read before the move, while the old ancestors still decide it.
    const bool was = active_in_hierarchy();
    std::unique_ptr<Node> owned = parent_->detach_child(*this);
    owned->parent_ = &new_parent;
    new_parent.children_.push_back(std::move(owned));
    if (live_ && was != active_in_hierarchy()) propagate_active(!was);
}

int Node::sibling_index() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::set_sibling_index(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int from = sibling_index();
    std::unique_ptr<Node> owned = std::move(s[from]);
    s.erase(s.begin() + from);
    // The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C.
    // Out-of-range values, -1 included, mean the end.
    if (index < 0 || index > static_cast<int>(s.size())) index = static_cast<int>(s.size());
    s.insert(s.begin() + index, std::move(owned));
}

// Takes one name per pass without backtracking: "A/B" finds the first A, then looks for B only
// there. An empty path gives this node.
Node* Node::find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : at->children_)
            if (c->name_ == part && !c->destroying_) {
                next = c.get();
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at);
}

Node* Node::find_descendant(std::string_view name) const {
    for (const auto& c : children_) {
        // Skipping a marked node also hides its subtree, even where the nodes below carry no mark.
        if (c->destroying_) continue;
        if (c->name_ == name) return c.get();
        if (Node* n = c->find_descendant(name)) return n;
    }
    return nullptr;
}

std::string Node::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Vec3 Node::world_position() const {
    if (!parent_) return local_position;
    const Vec3 ps = parent_->world_scale();
    float rot = 0;
    for (const Node* n = parent_; n; n = n->parent_) rot += n->local_rotation;
    const float r = rot * 3.14159265358979f / 180.0f;
    // The offset is scaled, rotated, then added to the parent's position: under a root at (10, 0)
    // with scale 2 and rotation 90, local (1, 0) becomes (2, 0), then (0, 2), and ends at (10, 2).
    const float x = local_position.x * ps.x, y = local_position.y * ps.y;
    const Vec3 origin = parent_->world_position();
    return {origin.x + x * std::cos(r) - y * std::sin(r), origin.y + x * std::sin(r) + y * std::cos(r),
            origin.z + local_position.z * ps.z};
}

Vec3 Node::world_scale() const {
    Vec3 s = local_scale;
    for (const Node* n = parent_; n; n = n->parent_)
        s = {s.x * n->local_scale.x, s.y * n->local_scale.y, s.z * n->local_scale.z};
    return s;
}

void Node::attach(std::unique_ptr<Controller> controller) {
    controller->node_ = this;
    controllers_.push_back(std::move(controller));
    // Otherwise enabling is left to set_live or propagate_active.
    if (live_ && active_in_hierarchy()) controllers_.back()->lifecycle_enable();
}

void Node::set_live(bool live) {
    live_ = live;
    if (live && active_) {
        // The state is read again for each controller, since one that wakes may switch the node
        // off.
        for (std::size_t i = 0; i < controllers_.size(); ++i)
            if (active_in_hierarchy()) controllers_[i]->lifecycle_enable();
    }
    // A child may move itself elsewhere as it wakes (a node kept across scenes): the next
    // sibling then takes its place and must not be skipped.
    for (std::size_t i = 0; i < children_.size();) {
        Node* child = children_[i].get();
        child->set_live(live);
        if (i < children_.size() && children_[i].get() == child) ++i;
    }
}

void Node::destroy() {
    if (destroying_) return;
    destroying_ = true;
    if (engine_) engine_->queue_destroy(*this);
}

// Handles this node's controllers before its children. Each token is reset after the callbacks,
// and from then on a Ref gives nullptr although the object still sits in its vector; nothing is
// freed here.
void Node::destroy_now() {
    destroying_ = true;
    for (auto& c : controllers_) {
        c->lifecycle_disable();
        if (c->awoken_) c->on_destroy();
        c->alive_.reset();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->destroy_now();
    alive_.reset();
}

}  // namespace engine::core

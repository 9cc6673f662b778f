#pragma once
// A node of a scene tree: a name, an active flag, a local transform, child nodes and the
// controllers attached to it. Nodes belong to their parent; a scene's root belongs to the
// engine. Main thread only. Destroying a node is deferred to the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Controller.hpp"
#include "engine/core/Vec3.hpp"

namespace engine::core {

class Engine;

class Node {
public:
    explicit Node(std::string name, Engine* engine = nullptr);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    Engine* engine() const { return engine_; }

    bool active_self() const { return active_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);

    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node& add_child(std::string name);
    // Moves this node under `new_parent` (at the end of its children).
    void set_parent(Node& new_parent);
    int sibling_index() const;
    void set_sibling_index(int index);
    void set_as_last_sibling() { set_sibling_index(-1); }

    // "A/B/C": a path of child names below this node.
    Node* find(std::string_view path) const;
    // The first node named `name` at any depth below this node (depth first, in order).
    Node* find_descendant(std::string_view name) const;
    // The path of names from the root, "Root/A/B".
    std::string path() const;

    // Local transform: position in design units (y down), rotation in degrees, scale.
    Vec3 local_position;
    float local_rotation = 0;
    Vec3 local_scale{1, 1, 1};
    Vec3 world_position() const;
    Vec3 world_scale() const;

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* get() const {
        for (const auto& c : controllers_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* get_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) return nullptr;
        if (auto* t = get<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->get_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    void get_all_in_children(std::vector<T*>& out, bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy()) return;
        for (const auto& c : controllers_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& child : children_) child->get_all_in_children<T>(out, include_inactive);
    }
    const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }

    // Marks this node (and everything below it) for destruction at the end of the frame.
    void destroy();
    bool destroying() const { return destroying_; }

    std::weak_ptr<void> alive_token() const { return alive_; }

private:
    friend class Engine;
    friend class Controller;
    void attach(std::unique_ptr<Controller> controller);
    void set_live(bool live);  // the engine makes a built scene live in one go
    void propagate_active(bool was_active);
    void destroy_now();        // on_disable / on_destroy below, then children released
    std::unique_ptr<Node> detach_child(Node& child);

    std::string name_;
    Engine* engine_ = nullptr;
    Node* parent_ = nullptr;
    bool active_ = true;
    bool live_ = false;
    bool destroying_ = false;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine::core

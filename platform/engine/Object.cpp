/*
 * Keeps the scene tree in order while nodes move, switch on or off and gain components, and works
 * out where a node lies on the canvas. A node with a parent sits in that parent's child list, one
 * without in the engine's roots, and the place in the list is the sibling index. Moves and
 * switches compare the effective active state before and after, and tell the engine only when it
 * flips. Layout is worked out through the parents on each call, with nothing cached.
 */
#include "platform/engine/Object.h"

#include <algorithm>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Widget.h"

namespace engine {

Object::Object(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

Object::~Object() = default;

std::string Object::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

void Object::SetParent(Object* parent, int index) {
  // Walks from the new parent up to its root; meeting this object there leaves the tree unchanged.
  for (Object* p = parent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  // Must be read before the links change, because the answer depends on the ancestors.
  bool wasActive = ActiveInHierarchy();
  if (parent_) {
    parent_->RemoveChild(this);
  } else {
    std::erase(engine_->roots_, this);
  }
  parent_ = parent;
  std::vector<Object*>& list = parent ? parent->children_ : engine_->roots_;
  // The range is checked after the removal, which may have shortened this same list.
  if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
  list.insert(list.begin() + index, this);
  bool nowActive = ActiveInHierarchy();
  if (wasActive && !nowActive) engine_->Deactivate(*this);
  if (!wasActive && nowActive) engine_->Activate(*this);
}

// Only the list entry goes; the child's `parent_` still points here until the caller resets it.
void Object::RemoveChild(Object* child) {
  std::erase(children_, child);
}

int Object::SiblingIndex() const {
  const std::vector<Object*>& list = parent_ ? parent_->children_ : engine_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return static_cast<int>(it - list.begin());
}

// `index` is the final place: moving A to 2 in [A, B, C] first leaves [B, C], then gives [B, C,
// A].
void Object::SetSiblingIndex(int index) {
  std::vector<Object*>& list = parent_ ? parent_->children_ : engine_->roots_;
  std::erase(list, this);
  if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
  list.insert(list.begin() + index, this);
}

Object* Object::Find(std::string_view path) const {
  std::size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (Object* child : children_) {
    if (child->pendingDestroy_ || child->name_ != head) continue;
    if (slash == std::string_view::npos) return child;
    // Siblings may share a name: when the first "Panel" has no "btnOk" below it, the search goes
    // on to the next "Panel". Inactive objects are found too.
    if (Object* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool Object::ActiveInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_) {
    if (!o->active_) return false;
  }
  return true;
}

void Object::SetActive(bool active) {
  if (active_ == active) return;
  bool was = ActiveInHierarchy();
  active_ = active;
  bool now = ActiveInHierarchy();
  // Below an inactive parent only the flag changes; the engine hears of it when the parent is
  // switched on.
  if (was && !now) engine_->Deactivate(*this);
  if (!was && now) engine_->Activate(*this);
}

Rect Object::LocalRectInParent() const {
  Rect parentRect = parent_ ? parent_->LocalRectInParent() : Rect{0, 0, kCanvasWidth, kCanvasHeight};
  return transform.LocalRect(parentRect);
}

Affine Object::WorldMap() const {
  if (!parent_) {
    Rect local = transform.LocalRect({0, 0, kCanvasWidth, kCanvasHeight});
    return Affine{}.Child(local, transform.pivot, transform.scale);
  }
  Affine parentMap = parent_->WorldMap();
  return parentMap.Child(LocalRectInParent(), transform.pivot, transform.scale);
}

Rect Object::WorldRect() const {
  Rect local = LocalRectInParent();
  Affine map = WorldMap();
  return map.Apply(local);
}

Vec2 Object::WorldPosition() const {
  Rect local = LocalRectInParent();
  // The parent's map is used, not this object's own, so the object's own scale does not enter the
  // result.
  Affine parentMap = parent_ ? parent_->WorldMap() : Affine{};
  return parentMap.Apply(Vec2{local.x + transform.pivot.x * local.w, local.y + transform.pivot.y * local.h});
}

void Object::SetWorldPosition(Vec2 p) {
  Affine parentMap = parent_ ? parent_->WorldMap() : Affine{};
  Vec2 target = parentMap.Invert(p);
  Rect local = LocalRectInParent();
  Vec2 current{local.x + transform.pivot.x * local.w, local.y + transform.pivot.y * local.h};
  // Adds the distance still to go, measured in the parent's space: with the pivot at x 100 and the
  // target at 130, 30 is added to the position, whatever offset it held.
  transform.position = transform.position + (target - current);
}

const char* Object::Kind() const {
  // A control names the object better than the picture or group that comes with it.
  for (Widget* w : widgets_) {
    if (w->HandlesPointer() || w->HandlesDrag() || w->AcceptsText()) return w->Kind();
  }
  for (Widget* w : widgets_) {
    if (!dynamic_cast<CanvasGroup*>(w)) return w->Kind();
  }
  // Reached with widgets only when all of them are canvas groups.
  return widgets_.empty() ? "Object" : widgets_.front()->Kind();
}

void Object::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  // The owner is set before the engine is told, so the component can already reach its object. `c`
  // stays valid because only the owning pointer moves into the list.
  c.object_ = this;
  components_.push_back(std::move(component));
  if (Widget* w = c.AsWidget()) {
    widgets_.push_back(w);
    if (auto* g = dynamic_cast<CanvasGroup*>(w); g && !group_) group_ = g;
  }
  engine_->OnAttached(c);
}

}  // namespace engine

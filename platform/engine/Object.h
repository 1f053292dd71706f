#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/engine/fwd.h"

namespace engine {

// A named screen object: a node of the scene tree with a transform, an active flag and components.
// Objects are made and destroyed through the Engine; destruction takes effect at the end of the frame.
class Object {
 public:
  Object(Engine& engine, std::string name);
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::string Path() const;  // names from the root, joined by '/'
  Engine& GetEngine() const { return *engine_; }

  Transform transform;

  Object* Parent() const { return parent_; }
  const std::vector<Object*>& Children() const { return children_; }
  // Moves this object under `parent` (nullptr: a root of the scene) at `index` (-1: last).
  void SetParent(Object* parent, int index = -1);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  // The descendant at `path` ("Panel/btnOk"), names compared exactly; nullptr when there is none.
  Object* Find(std::string_view path) const;

  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Hidden objects are left out of tree dumps and path searches from the root; they still run.
  bool HiddenFromTree() const { return hidden_; }
  void SetHiddenFromTree(bool hidden) { hidden_ = hidden; }
  bool SurvivesLoads() const { return survivesLoads_; }
  bool PendingDestroy() const { return pendingDestroy_; }

  // The rectangle in canvas pixels after every parent's layout and scale.
  Rect WorldRect() const;
  // Canvas position of the pivot; setting it moves `transform.position` to match.
  Vec2 WorldPosition() const;
  void SetWorldPosition(Vec2 p);
  Affine WorldMap() const;  // this object's local space to the canvas
  Rect LocalRectInParent() const;

  // Children are drawn and hit-tested only inside this object's rectangle.
  bool clipChildren = false;

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (Object* child : children_) {
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  const std::vector<Widget*>& Widgets() const { return widgets_; }
  CanvasGroup* Group() const { return group_; }
  // The kind shown in tree dumps: the first control's kind, else the first widget's, else "Object".
  const char* Kind() const;

 private:
  friend class Engine;
  void Attach(std::unique_ptr<Component> component);
  void RemoveChild(Object* child);

  Engine* engine_;
  std::string name_;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Widget*> widgets_;
  CanvasGroup* group_ = nullptr;
  bool active_ = true;
  bool hidden_ = false;
  bool survivesLoads_ = false;
  bool pendingDestroy_ = false;
};

}  // namespace engine

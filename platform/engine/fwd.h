#pragma once

// Forward declarations of the engine's public types, for headers that only pass them around.
namespace engine {
class AnimationPlayer;
class AudioClip;
class AudioSource;
class AudioSystem;
class Automation;
class Backend;
class Button;
class CanvasGroup;
class Carousel;
class Component;
class Engine;
class FontLibrary;
class Image;
class Input;
class Label;
class LocationServices;
class Object;
class PagedView;
class ParticleEmitter;
class Preferences;
class Renderer;
class Routine;
class Routines;
class ScrollView;
class Slider;
class TextBlock;
class TextInput;
class Texture;
class Toggle;
class Tween;
class Tweens;
class VerticalLayout;
class WebClient;
class WebRequest;
class Widget;
struct Color;
struct GameTime;
struct Rect;
struct Sprite;
struct Transform;
struct Vec2;
}  // namespace engine

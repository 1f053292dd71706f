// The teenpatti executable: command line, engine start-up and the program's scenes.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "client/ads/ScriptableAdsConfig.h"
#include "client/auth/IdentitySettings.h"
#include "client/automation/PlayHandsVerb.h"
#include "client/core/AppEngine.h"
#include "client/core/AssetPaths.h"
#include "client/frame/ServiceSetup.h"
#include "client/net/BundledServer.h"
#include "client/net/ConnectionSettings.h"
#include "client/net/InternetConnectivityChecker.h"
#include "client/scenes/Scenes.h"
#include "platform/engine/AppInfo.h"
#include "platform/engine/Automation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FontLibrary.h"
#include "platform/engine/Gallery.h"
#include "platform/engine/Log.h"
#include "platform/engine/UrlOpener.h"

namespace {

// The program's scenes; a run starts in "Login".
void RegisterProgramScenes(engine::Engine& engine) {
  scenes::RegisterScenes(engine);
}

// If no scene of this name is registered, main opens the gallery instead.
constexpr const char* kFirstScene = "Login";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Teen Patti"};
  bool headless = false;
  bool gallery = false;
  std::string screenshot;
  float after = 1.0f;
  std::string script;
  bool noAudio = false;
  std::string serverAddress;
  std::string probeUrl;
  std::string identityAddress;
  app.add_flag("--headless", headless, "Run without a window (software rendering, no display needed)");
  auto* screenshotOption = app.add_option(
      "--screenshot", screenshot, "Write a PNG of the first screen's frame after --after seconds, then quit");
  app.add_option("--after", after,
                 "Seconds of game time the first screen is shown before --screenshot (0: its first frame)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--script", script, "Run a UI automation script")
      ->check(CLI::ExistingFile)
      ->excludes(screenshotOption);
  app.add_flag("--gallery", gallery, "Show the widget gallery");
  app.add_flag("--no-audio", noAudio, "Do not open an audio device");
  app.add_option("--probe-url", probeUrl, "The web page fetched to tell whether the internet is reachable");
  app.add_option(
      "--server", serverAddress,
      "Play on the game server at HOST[:PORT] (default port 9933) instead of the bundled local one");
  app.add_option("--identity", identityAddress,
                 "Sign in at the identity service at HOST:PORT on this machine (default 127.0.0.1:9934)");
  app.set_version_flag("--version", engine::AppInfo::Version());
  // Returns from main by itself on a bad option, --help or --version, so those runs open no log
  // and start no server.
  CLI11_PARSE(app, argc, argv);

  engine::Log::Init(engine::Log::DefaultFile());
  engine::Log::Info("teenpatti {} starting{}", engine::AppInfo::Version(), headless ? " headless" : "");
  engine::Log::Info("assets from {}", AssetPaths::Directory().string());
  if (!probeUrl.empty()) InternetConnectivityChecker::probeUrl = probeUrl;
  {
    // The settings are built up in a local copy: bundled defaults, then --identity, then the
    // developer account. They are published once at the end of the block, before the server part
    // below, which reads them back through Current().
    IdentitySettings identity = IdentitySettings::Bundled(
        BundledServer::DefaultDataDir(), BundledServer::DefaultDataDir().parent_path() / "user");
    if (!identityAddress.empty()) {
      std::string error;
      auto chosen = IdentitySettings::WithAddress(identity, identityAddress, error);
      if (!chosen) {
        std::cerr << "teenpatti: --identity " << error << ", got \"" << identityAddress << "\"\n";
        // Exit code 2 stands for an argument or script that cannot be used; here nothing has been
        // started yet.
        return 2;
      }
      identity = *chosen;
    }
    std::string error;
    const auto developerFile = IdentitySettings::DefaultDeveloperAccountFile();
    // A missing developer file is the normal case and passes silently; a file that exists but does
    // not load gets a warning with the reason.
    if (IdentitySettings::LoadDeveloperAccount(identity, developerFile, error)) {
      engine::Log::Info("development mode: the login button signs in with the developer account");
    } else if (std::filesystem::exists(developerFile)) {
      engine::Log::Warning("{} is not used: {}", developerFile.string(), error);
    }
    IdentitySettings::Set(identity);
  }
  // Started before the engine's threads exist; left to stop on its own when the engine has quit.
  BundledServer bundled;
  // The gallery needs no game server, so neither --server nor the bundled one is looked at.
  if (!gallery) {
    if (!serverAddress.empty()) {
      auto parsed = ConnectionSettings::Parse(serverAddress);
      if (!parsed) {
        std::cerr << "teenpatti: --server wants HOST or HOST:PORT, got \"" << serverAddress << "\"\n";
        return 2;
      }
      ConnectionSettings::Set(std::make_shared<ConnectionConfigs>(*parsed));
    } else {
      std::string error;
      // Blocks until the server listens or Start gives up, by default after 15 seconds. This
      // happens before the engine is built, so no window is up during the wait.
      if (bundled.Start(BundledServer::BesideThisExecutable(), BundledServer::DefaultDataDir(), {}, &error)) {
        auto local = std::make_shared<ConnectionConfigs>();
        // The server picked a free port for itself, so the port is known only after Start has
        // succeeded. The other connection values keep their defaults.
        local->port = bundled.port();
        ConnectionSettings::Set(local);
        // Watched by the connection service, which starts it again once if it dies.
        ConnectionSettings::SetLocalServer(&bundled);
        // Its advert server, also after a restart on another port.
        ScriptableAdsConfig::SetBundledServerUrl([&bundled] { return bundled.adsUrl(); });
        // The bundled server's identity service listens on a port of its own choosing.
        const std::string& url = bundled.identityUrl();
        InternetConnectivityChecker::UseBundledServer(url);
        if (identityAddress.empty() && url.rfind("http://", 0) == 0) {
          std::string error;
          if (auto chosen =
                  IdentitySettings::WithAddress(IdentitySettings::Current(), url.substr(7), error)) {
            IdentitySettings::Set(*chosen);
          } else {
            engine::Log::Error("the bundled identity service's address {} is unusable: {}", url, error);
          }
        }
      } else {
        // The login screen shows the server's reason and connects nowhere else.
        std::cerr << "teenpatti: " << error << '\n';
        engine::Log::Error("{}", error);
        // The run goes on without a server instead of exiting here.
        ConnectionSettings::SetUnavailable(error);
      }
    }
  }
  try {
    engine::EngineOptions options;
    options.headless = headless;
    options.audio = !noAudio;
    engine::UrlOpener::launch = !headless;
    // Lives inside the try block while the bundled server lives outside it, so the engine is torn
    // down first. When an exception ends the run, Leave is not reached and the server's destructor
    // stops it and waits.
    engine::Engine eng(options);
    AppEngine::Set(&eng);
    ServiceSetup::Install(eng);
    engine::Gallery::Register(eng);
    RegisterProgramScenes(eng);

    // Asked after the scenes are registered; earlier, HasScene could not find the first scene and
    // each run would show the gallery.
    bool showGallery = gallery || !eng.HasScene(kFirstScene);
    const char* firstScene = showGallery ? engine::Gallery::kSceneName : kFirstScene;
    // The parser refuses --script together with --screenshot, so at most one of the two is set
    // here.
    if (!script.empty() || !screenshot.empty()) {
      // A screenshot is a short script of its own: taken after the first scene's frame is drawn.
      auto automation = std::make_unique<engine::Automation>();
      PlayHandsVerb::AddTo(*automation);
      std::string error;
      if (script.empty()) {
        // An empty script means that the screenshot's path cannot be written, which is reported
        // now rather than after the scene has run.
        const std::string shot = engine::Automation::ScreenshotScript(firstScene, after, screenshot);
        if (shot.empty()) {
          std::cerr << "teenpatti: --screenshot cannot write to \"" << screenshot << "\"\n";
          return 2;
        }
        automation->Load(shot, &error);
      } else if (!automation->LoadFile(script, &error)) {
        std::cerr << "teenpatti: " << error << '\n';
        return 2;
      }
      eng.SetAutomation(std::move(automation));
    }
    eng.LoadScene(firstScene);
    int code = eng.Run();
    // Must come before Leave. The connection service watches this server and restarts it when it
    // dies, so it could otherwise take the intended stop for a crash.
    ConnectionSettings::SetLocalServer(nullptr);
    // The connection has said goodbye; the server closes its store while the client tears down and exits.
    bundled.Leave();
    // Runs while the engine still exists, since eng is destroyed only when the try block is left.
    ServiceSetup::Uninstall();
    engine::Log::Info("teenpatti stopped with exit code {}", code);
    return code;
  } catch (const engine::FontError& e) {
    // This handler stands before the one for std::exception because handlers are tried in order; a
    // font problem thus keeps its own exit code, 3.
    std::cerr << "teenpatti: " << e.what() << '\n';
    engine::Log::Error("{}", e.what());
    return 3;
  } catch (const std::exception& e) {
    std::cerr << "teenpatti: " << e.what() << '\n';
    engine::Log::Error("{}", e.what());
    if (!headless) std::cerr << "teenpatti: without a display, run with --headless\n";
    return 1;
  }
}

// teenpatti-server: the reference game server.
//
//   teenpatti-server [--listen HOST:PORT] [--data-dir DIR] [...]   serve (the default)
//   teenpatti-server <subcommand> [...]                            tools that work on the same data
//
// A subcommand is one entry of Commands(): its options are added to its own CLI11 sub-app, and its run
// function is called when it was given. Serving needs none, so it stays the default.

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>
#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"

namespace {

struct ServeOptions {
  std::string listen = "127.0.0.1:9933";
  std::string dataDir;
  unsigned threads = 2;
  bool devLogins = false;
  std::string logLevel = "info";
};

struct Command {
  CLI::App* app;
  std::function<int()> run;
};

// Where the server keeps its state unless --data-dir says otherwise.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/teenpatti-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/teenpatti-server";
  return "teenpatti-data";
}

// "HOST:PORT", "[v6]:PORT" or ":PORT" (host 127.0.0.1).
bool ParseListen(const std::string& text, std::string& host, std::uint16_t& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) host = "127.0.0.1";
  const std::string digits = text.substr(colon + 1);
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  const unsigned long value = std::stoul(digits);
  if (value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

void AddServeOptions(CLI::App& app, ServeOptions& o) {
  app.add_option("--listen", o.listen, "address to listen on, HOST:PORT (port 0 picks a free one)")
      ->capture_default_str();
  app.add_option("--data-dir", o.dataDir,
                 "directory of the server's state (default: " + DefaultDataDir() + ")");
  app.add_option("--threads", o.threads, "network threads")->capture_default_str()->check(CLI::Range(1, 64));
  app.add_flag("--dev-logins", o.devLogins,
               "accept the unchecked development token \"dev:<name>\" at zone login (never in production)");
  app.add_option("--log-level", o.logLevel, "log detail")
      ->capture_default_str()
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error"}));
}

// Later modules (tables, lobby commands, store, identity) add their rooms and handlers here.
void InstallModules(server::net::Server& /*server*/, const ServeOptions& /*options*/) {}

int Serve(ServeOptions options) {
  // The log goes to stderr: stdout carries only the "listening on" line that a parent process waits for.
  spdlog::set_default_logger(spdlog::stderr_color_mt("teenpatti-server"));
  spdlog::set_level(spdlog::level::from_str(options.logLevel));
  server::net::ServerConfig config;
  if (!ParseListen(options.listen, config.host, config.port)) {
    std::fprintf(stderr, "teenpatti-server: --listen wants HOST:PORT, got \"%s\"\n", options.listen.c_str());
    return 2;
  }
  config.threads = options.threads;
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec || !std::filesystem::is_directory(options.dataDir)) {
    std::fprintf(stderr, "teenpatti-server: cannot use data directory \"%s\": %s\n", options.dataDir.c_str(),
                 ec ? ec.message().c_str() : "not a directory");
    return 2;
  }

  std::shared_ptr<server::net::LoginCheck> check;
  if (options.devLogins) {
    spdlog::warn("--dev-logins: zone logins are NOT verified; anyone may log in as any name");
    check = std::make_shared<server::net::DevLoginCheck>();
  } else {
    spdlog::warn("no identity check is configured yet: every zone login will be refused");
    check = std::make_shared<server::net::RefuseAllLoginCheck>();
  }

  server::net::Server server(config, check);
  InstallModules(server, options);

  // Signals are taken on the main thread's own context so that Stop() never runs on a server thread.
  asio::io_context signalContext;
  asio::signal_set signals(signalContext, SIGINT, SIGTERM);
  int received = 0;
  signals.async_wait([&](const std::error_code& error, int signal) {
    if (!error) received = signal;
  });

  try {
    server.Start();
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "teenpatti-server: cannot listen on %s: %s\n", options.listen.c_str(), e.what());
    return 1;
  }
  // One line on stdout when ready, for whoever started us (the client waits for it).
  std::printf("teenpatti-server listening on %s:%u\n", config.host.c_str(),
              static_cast<unsigned>(server.Port()));
  std::fflush(stdout);

  signalContext.run();
  spdlog::info("signal {} received; shutting down", received);
  server.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"teenpatti-server: the Teen Patti game server"};
  ServeOptions serve;
  AddServeOptions(app, serve);

  std::vector<Command> commands;
  // Subcommands are registered here, e.g.:
  //   auto* rank = app.add_subcommand("rank", "...");  commands.push_back({rank, [&] { return RunRank(...);
  //   }});
  app.require_subcommand(0, 1);

  CLI11_PARSE(app, argc, argv);
  for (const Command& c : commands) {
    if (c.app->parsed()) return c.run();
  }
  return Serve(serve);
}

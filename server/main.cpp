// teenpatti-server: the reference game server.
//
//   teenpatti-server [--listen HOST:PORT] [--data-dir DIR] [...]   serve (the default)
//   teenpatti-server <subcommand> [...]                            tools that work on the same data
//
// A subcommand is one entry of Commands(): its options are added to its own CLI11 sub-app, and its run
// function is called when it was given. Serving needs none, so it stays the default.

#include <fcntl.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/file.h>
#include <unistd.h>
#include <CLI/CLI.hpp>
#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <iostream>
#include <optional>

#include "server/LedgerCheck.h"
#include "server/StakeHistory.h"
#include "server/SupportCommands.h"
#include "server/ads/AdServer.h"
#include "server/avatar/AvatarServer.h"
#include "server/game/GameConfig.h"
#include "server/game/TableDirectory.h"
#include "server/identity/IdentityService.h"
#include "server/identity/TokenLoginCheck.h"
#include "server/lobby/LobbyModule.h"
#include "server/lobby/LobbyService.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/Server.h"
#include "server/store/Store.h"

namespace {

struct ServeOptions {
  std::string listen = "127.0.0.1:9933";
  std::string dataDir;
  unsigned threads = 2;
  bool devLogins = false;
  std::string logLevel = "info";
  // The identity service beside the game port; "off" runs without one (then only --dev-logins can log in).
  std::string identityListen = "127.0.0.1:9934";
  std::string configFile;  // boot tables, contests, bonus schedule, rewards (JSON); empty: the defaults
  // Each table with a person is topped up with bots to this many players (0: no bots).
  int bots = 3;
  std::optional<std::uint64_t> seed;  // tests only: replayable deals
  // Where the generated pictures of bots and players are served ("off": none).
  std::string avatarListen = "127.0.0.1:0";
  // The local advert server ("off": none), how many requests it fills and how long it takes to answer.
  std::string adsListen = "127.0.0.1:0";
  double adsFillRate = 1.0;
  int adsLatencyMs = 0;
  // How long a player whose connection broke keeps his seat and hand (0: freed at once).
  int reconnectHoldSeconds = 60;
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
  app.add_option("--identity-listen", o.identityListen,
                 "address of the identity service, HOST:PORT on loopback (port 0 picks one; \"off\": none)")
      ->capture_default_str();
  app.add_option("--config", o.configFile, "the game's configuration file (JSON); default: built-in settings")
      ->check(CLI::ExistingFile);
  app.add_option("--bots", o.bots,
                 "players a table with a person is filled up to with bots (0: none, at most 5)")
      ->capture_default_str()
      ->check(CLI::Range(0, 5));
  app.add_option("--seed", o.seed, "replay the same deals and bot moves (tests only; play uses a CSPRNG)");
  app.add_option(
         "--avatar-listen", o.avatarListen,
         "address of the picture server (bots', and players' without a configured avatarUrl), HOST:PORT on "
         "loopback (port 0 picks one; \"off\": none)")
      ->capture_default_str();
  app.add_option("--ads-listen", o.adsListen,
                 "address of the advert server, HOST:PORT on loopback (port 0 picks one; \"off\": none)")
      ->capture_default_str();
  app.add_option("--ads-fill-rate", o.adsFillRate, "share of advert requests that get an advert (0 to 1)")
      ->capture_default_str()
      ->check(CLI::Range(0.0, 1.0));
  app.add_option("--ads-latency-ms", o.adsLatencyMs, "delay before each advert answer, in milliseconds")
      ->capture_default_str()
      ->check(CLI::Range(0, 60000));
  app.add_option("--reconnect-hold-seconds", o.reconnectHoldSeconds,
                 "how long a player whose connection broke keeps his seat and hand (0: freed at once)")
      ->capture_default_str()
      ->check(CLI::Range(0, 3600));
  app.add_option("--log-level", o.logLevel, "log detail")
      ->capture_default_str()
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error"}));
}

// How long a shutdown may take before the process ends anyway (SIGALRM's default action); what the store
// committed stays committed.
constexpr unsigned kShutdownLimitSeconds = 10;

// Takes the data directory's lock file, waiting while another server holds it; false, said on stderr,
// when it stays taken.
bool LockDataDirectory(const std::string& dataDir) {
  const std::string path = (std::filesystem::path(dataDir) / "server.lock").string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "teenpatti-server: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  // Held until the process ends: never closed, released by the kernel on any exit.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool said = false;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      std::fprintf(stderr, "teenpatti-server: cannot lock %s: %s\n", path.c_str(), std::strerror(errno));
      return false;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      std::fprintf(stderr, "teenpatti-server: data directory \"%s\" is in use by another server\n",
                   dataDir.c_str());
      return false;
    }
    if (!said) spdlog::info("data directory {} is in use; waiting for the other server to finish", dataDir);
    said = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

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
  config.reconnectHold = std::chrono::seconds(options.reconnectHoldSeconds);
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  std::error_code ec;
  std::filesystem::create_directories(options.dataDir, ec);
  if (ec || !std::filesystem::is_directory(options.dataDir)) {
    std::fprintf(stderr, "teenpatti-server: cannot use data directory \"%s\": %s\n", options.dataDir.c_str(),
                 ec ? ec.message().c_str() : "not a directory");
    return 2;
  }

  // One server per data directory. A server that is still finishing its shutdown (its parent may have
  // quit without waiting for it) holds the lock until its store is closed; a new one waits for that.
  if (!LockDataDirectory(options.dataDir)) return 1;
  // Whoever reads our output may be gone before we are: a write to a closed pipe fails, it does not end
  // the process in the middle of closing the store.
  std::signal(SIGPIPE, SIG_IGN);

  // The identity service: it signs the ID tokens that zone logins and commands carry.
  std::unique_ptr<server::identity::IdentityService> identity;
  if (options.identityListen != "off") {
    server::identity::IdentitySettings settings;
    settings.dataDirectory = std::filesystem::path(options.dataDir) / "identity";
    std::string error;
    if (!server::identity::IdentityService::ParseListenAddress(options.identityListen, settings.host,
                                                               settings.port, error)) {
      std::fprintf(stderr, "teenpatti-server: --identity-listen: %s\n", error.c_str());
      return 2;
    }
    identity = std::make_unique<server::identity::IdentityService>(settings);
    if (!identity->Start(error)) {
      std::fprintf(stderr, "teenpatti-server: cannot start the identity service: %s\n", error.c_str());
      return 1;
    }
  }

  std::shared_ptr<server::net::LoginCheck> check;
  if (options.devLogins) {
    spdlog::warn("--dev-logins: zone logins are NOT verified; anyone may log in as any name");
    check = std::make_shared<server::net::DevLoginCheck>();
  } else if (identity) {
    check = std::make_shared<server::identity::TokenLoginCheck>(identity->Verifier());
  } else {
    spdlog::warn("no identity service: every zone login will be refused");
    check = std::make_shared<server::net::RefuseAllLoginCheck>();
  }

  server::net::Server server(config, check);

  // The lobby's commands and the store, installed before the server takes connections.
  server::lobby::LobbyHooks hooks;
  if (identity) {
    hooks.verifyToken = [verifier =
                             identity->Verifier()](std::string_view token) -> std::optional<std::string> {
      auto checked = verifier.Verify(token);
      if (!checked) return std::nullopt;
      return checked.UserId();
    };
    hooks.deleteIdentity = [service = identity.get()](const std::string& id) {
      return service->DeleteUser(id);
    };
  }
  // The generated pictures: the bots' at the tables, and the players' unless the configuration names
  // another picture address.
  std::unique_ptr<server::avatar::AvatarServer> avatars;
  std::string avatarUrlBase;
  if (options.avatarListen != "off") {
    std::string host;
    std::uint16_t port = 0;
    std::string error;
    if (!ParseListen(options.avatarListen, host, port) || host.rfind("127.", 0) != 0) {
      std::fprintf(stderr, "teenpatti-server: --avatar-listen wants a loopback HOST:PORT, got \"%s\"\n",
                   options.avatarListen.c_str());
      return 2;
    }
    avatars = server::avatar::AvatarServer::Start(host, port, error);
    if (!avatars) {
      std::fprintf(stderr, "teenpatti-server: cannot serve pictures: %s\n", error.c_str());
      return 1;
    }
    avatarUrlBase = "http://" + host + ":" + std::to_string(avatars->Port()) + "/avatars";
  }

  std::string lobbyError;
  auto lobby = server::lobby::LobbyModule::Start(
      server.GetZone(),
      {options.dataDir, options.configFile, hooks, avatarUrlBase.empty() ? "" : avatarUrlBase + "/{id}.png"},
      lobbyError);
  if (!lobby) {
    std::fprintf(stderr, "teenpatti-server: %s\n", lobbyError.c_str());
    return 2;
  }

  // The tables: joins by boot amount and by referral code, the rules engine on each room, and bots.
  server::game::GameConfig game;
  game.bots = options.bots;
  game.seed = options.seed;
  game.verifyToken = hooks.verifyToken;
  game.avatarUrlBase = avatarUrlBase;
  auto tables = server::game::InstallTables(server.GetZone(), *lobby, game);

  std::unique_ptr<server::ads::AdServer> ads;
  if (options.adsListen != "off") {
    server::ads::AdServerConfig adsConfig;
    std::uint16_t port = 0;
    std::string error;
    if (!ParseListen(options.adsListen, adsConfig.host, port) || adsConfig.host.rfind("127.", 0) != 0) {
      std::fprintf(stderr, "teenpatti-server: --ads-listen wants a loopback HOST:PORT, got \"%s\"\n",
                   options.adsListen.c_str());
      return 2;
    }
    adsConfig.port = port;
    adsConfig.fillRate = options.adsFillRate;
    adsConfig.latencyMs = options.adsLatencyMs;
    ads = server::ads::AdServer::Start(adsConfig, error);
    if (!ads) {
      std::fprintf(stderr, "teenpatti-server: cannot serve adverts: %s\n", error.c_str());
      return 1;
    }
  }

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
  // On stdout when ready, for whoever started us: the identity and advert addresses first, then the
  // game port, whose line the client waits for.
  if (identity) std::printf("teenpatti-server identity on %s\n", identity->BaseUrl().c_str());
  if (ads) std::printf("teenpatti-server ads on %s\n", ads->BaseUrl().c_str());
  std::printf("teenpatti-server listening on %s:%u\n", config.host.c_str(),
              static_cast<unsigned>(server.Port()));
  std::fflush(stdout);

  signalContext.run();
  spdlog::info("signal {} received; shutting down", received);
  // The shutdown runs to its end: a second request (our parent's death sends one) is not a reason to
  // stop in the middle of closing the store. It is bounded all the same, so that no server stuck on its
  // way out is left running.
  std::error_code ignored;
  signals.clear(ignored);
  std::signal(SIGTERM, SIG_IGN);
  std::signal(SIGINT, SIG_IGN);
  ::alarm(kShutdownLimitSeconds);
  server.Stop();
  tables->Shutdown();
  if (avatars) avatars->Stop();
  if (ads) ads->Stop();
  if (identity) identity->Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"teenpatti-server: the Teen Patti game server"};
  ServeOptions serve;
  AddServeOptions(app, serve);
  app.set_version_flag("--version", std::string("teenpatti-server ") + TP_VERSION);

  std::vector<Command> commands;
  // Support tools: the rank of a hand, which of two hands wins, the proof that the ledger sums, and the
  // hand history with its shuffle proofs.
  auto* rank = app.add_subcommand(
      "rank",
      "print a hand's category and cards, e.g. rank \"SPADES ACE,HEARTS KING,CLUBS QUEEN\" [--a23-high]");
  rank->allow_extras()->prefix_command();
  commands.push_back(
      {rank, [&] { return server::SupportCommands::Rank(rank->remaining(), std::cout, std::cerr); }});
  auto* compare = app.add_subcommand("compare", "print first, second or equal for two hands");
  compare->allow_extras()->prefix_command();
  commands.push_back({compare, [&] {
                        return server::SupportCommands::Compare(compare->remaining(), std::cout, std::cerr);
                      }});
  std::string ledgerDir;
  auto* ledger = app.add_subcommand("check-ledger", "prove that the ledger sums to the balances (read only)");
  ledger->add_option("--data-dir", ledgerDir,
                     "the server's data directory (default: " + DefaultDataDir() + ")");
  commands.push_back({ledger, [&] {
                        const std::filesystem::path dir = ledgerDir.empty() ? DefaultDataDir() : ledgerDir;
                        return server::LedgerCheck::Run(dir / server::store::kStoreFileName, std::cout,
                                                        std::cerr);
                      }});
  std::string stakesDir, stakesAccount;
  auto* stakes = app.add_subcommand(
      "stakes", "print an account's stake at its tables after every hand booked there (read only)");
  stakes->add_option("--data-dir", stakesDir,
                     "the server's data directory (default: " + DefaultDataDir() + ")");
  stakes->add_option("account", stakesAccount, "the account's name or profile id")->required();
  commands.push_back({stakes, [&] {
                        const std::filesystem::path dir = stakesDir.empty() ? DefaultDataDir() : stakesDir;
                        return server::StakeHistory::Run(dir / server::store::kStoreFileName, stakesAccount,
                                                         std::cout, std::cerr);
                      }});
  std::string historyDir, historyPlayer, historyTable;
  auto* history =
      app.add_subcommand("history", "print the last 50 hands of a player, of a table or of all (read only)");
  history->add_option("--data-dir", historyDir,
                      "the server's data directory (default: " + DefaultDataDir() + ")");
  history->add_option("--player", historyPlayer, "a profile id or an account name");
  history->add_option("--table", historyTable, "a table's name or its key in the store");
  commands.push_back({history, [&] {
                        const std::filesystem::path dir = historyDir.empty() ? DefaultDataDir() : historyDir;
                        return server::SupportCommands::History(dir / server::store::kStoreFileName,
                                                                historyPlayer, historyTable, std::cout,
                                                                std::cerr);
                      }});
  std::string verifyDir;
  std::int64_t verifyHand = 0;
  auto* verify = app.add_subcommand("verify", "check the shuffle of a recorded hand (read only)");
  verify->add_option("--data-dir", verifyDir,
                     "the server's data directory (default: " + DefaultDataDir() + ")");
  verify->add_option("--hand", verifyHand, "the hand's number in the history (history prints it as #N)")
      ->required();
  commands.push_back({verify, [&] {
                        const std::filesystem::path dir = verifyDir.empty() ? DefaultDataDir() : verifyDir;
                        return server::SupportCommands::Verify(dir / server::store::kStoreFileName,
                                                               verifyHand, std::cout, std::cerr);
                      }});
  app.require_subcommand(0, 1);

  CLI11_PARSE(app, argc, argv);
  for (const Command& c : commands) {
    if (c.app->parsed()) return c.run();
  }
  return Serve(serve);
}

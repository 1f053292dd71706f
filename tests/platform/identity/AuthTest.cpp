/*
 * Runs the sign-in client against the identity service that the test bed starts on loopback.
 * StartAuth builds an App that posts its callbacks to the fixture's FrameQueue, and the test's own
 * thread acts as the frame thread: what is posted runs only while that thread pumps the queue.
 * Finish and SendCode do this pumping for tasks and phone verifications; tests that compare
 * stateChanges pump for it themselves. The closing AppOptions and Task tests use neither the
 * service nor the queue.
 */
#include "platform/identity/Auth.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/identity/FacebookAuthProvider.h"
#include "platform/identity/OutboxSmsRetriever.h"
#include "platform/identity/PhoneAuthProvider.h"
#include "platform/identity/SmsRetriever.h"
#include "platform/social/TestAccessToken.h"
#include "server/identity/SignedSocialTokenChecker.h"
#include "tests/platform/identity/IdentityTestBed.h"

namespace platform::identity {
namespace {

using testing::FrameQueue;
using testing::IdentityTestBed;
using UserPtr = std::shared_ptr<User>;

// One number in two forms: requests are made with the spaced one, while the outbox and the
// signed-in user carry the normalised one.
constexpr const char* kNumber = "+91 98765 43210";
constexpr const char* kNormalisedNumber = "+919876543210";

// GoogleTest builds a new fixture for each test, so the counter, the events and the service's
// database start empty.
class AuthTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a service
  // that did not start.
  void SetUp() override { ASSERT_TRUE(bed.started) << bed.startError; }

  // Apps started in the same test share stateChanges, so a second app's sign-in raises the count
  // too.
  Auth& StartAuth(const char* name = App::kDefaultName, bool persist = true) {
    App* app = App::Create(bed.Options(persist), name, frame.Post());
    Auth& auth = *Auth::GetAuth(app);
    auth.AddStateChangedListener([this](Auth&) {
      ++stateChanges;
      EXPECT_EQ(std::this_thread::get_id(), frame.FrameThread())
          << "state changes arrive on the frame thread";
    });
    return auth;
  }

  // Waits on the frame thread for the task, as a continuation would, and gives it back finished.
  template <typename T>
  Task<T> Finish(Task<T> task) {
    // Atomic so that the flag stays well defined even when the continuation runs on the wrong
    // thread, which the expectation below reports without stopping.
    std::atomic<bool> done{false};
    task.ContinueWithOnFrameThread([&](const Task<T>&) {
      EXPECT_EQ(std::this_thread::get_id(), frame.FrameThread());
      done = true;
    });
    // Waiting with task.Wait() would block the very thread that has to run the continuation. If
    // the ten seconds run out, the test is marked failed and the task is returned as it stands.
    EXPECT_TRUE(frame.PumpUntil([&] { return done.load(); }));
    return task;
  }

  // The order matters: SendCode yields the verification id, and the outbox holds the code only
  // once the message has been sent.
  UserPtr SignInWithPhone(Auth& auth) {
    const auto verificationId = SendCode(auth, kNumber, 0);
    return Finish(auth.SignInWithCredentialAsync(
                      PhoneAuthProvider::GetCredential(verificationId, bed.CodeSentTo(kNormalisedNumber))))
        .Result();
  }

  // Starts a verification with the given auto-retrieval time-out and waits for it to end; the events are
  // recorded in order.
  std::string SendCode(Auth& auth, const std::string& number, int timeoutMs) {
    PhoneAuthOptions options;
    options.phoneNumber = number;
    options.timeoutMs = timeoutMs;
    std::string verificationId;
    bool ended = false;
    PhoneVerificationCallbacks callbacks;
    // Does not set ended, because the verification goes on after the code is sent; one of the
    // other three callbacks closes the wait.
    callbacks.codeSent = [&](const std::string& id, const ForceResendingToken&) {
      events.push_back("codeSent");
      verificationId = id;
    };
    callbacks.codeAutoRetrievalTimedOut = [&](const std::string& id) {
      events.push_back("timedOut");
      // Holds only if codeSent came first, since that is what fills verificationId.
      EXPECT_EQ(id, verificationId);
      ended = true;
    };
    callbacks.verificationFailed = [&](const TaskError& error) {
      events.push_back("failed: " + error.message);
      ended = true;
    };
    callbacks.verificationCompleted = [&](const Credential& credential) {
      events.push_back("completed");
      // Kept in the fixture because SendCode returns just the id, which stays empty when the
      // verification fails before a code is sent.
      completed = credential;
      ended = true;
    };
    PhoneAuthProvider::GetInstance(auth).VerifyPhoneNumber(options, callbacks);
    // The callbacks refer to locals of this method, so it has to stay here until the verification
    // has ended.
    EXPECT_TRUE(frame.PumpUntil([&] { return ended; }));
    return verificationId;
  }

  // Signs a token with the key from the service's own key file, so the service accepts it without
  // Facebook being contacted. The times are in seconds, 3600 apart, which gives one hour.
  std::string FacebookToken(const std::string& name) {
    std::string error;
    auto key =
        server::identity::SignedSocialTokenChecker::LoadOrCreateKey(bed.service->SocialKeyFile(), error);
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return social::TestAccessToken::Sign(*key, social::TestAccessToken::UserIdFor(name), name,
                                         {"public_profile"}, "test", now, now + 3600);
  }

  FrameQueue frame;  // outlives the bed, whose apps' workers post to it until they stop
  // The bed's directory name contains the test's name and the process id, which keeps the data of
  // different tests apart.
  IdentityTestBed bed{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::atomic<int> stateChanges{0};
  std::vector<std::string> events;
  Credential completed;
};

TEST_F(AuthTest, GuestSignInReportsOnTheFrameThreadAndTokensCompleteOnAWorker) {
  Auth& auth = StartAuth();
  EXPECT_EQ(auth.CurrentUser(), nullptr);
  const auto task = Finish(auth.SignInAnonymouslyAsync());
  ASSERT_TRUE(task.IsCompletedSuccessfully()) << task.FlattenedErrors().front().message;
  const UserPtr user = task.Result();
  EXPECT_EQ(auth.CurrentUser(), user);
  EXPECT_TRUE(user->IsAnonymous());
  // Finish waits for the task alone, so the notification may still be queued at this point.
  EXPECT_TRUE(frame.PumpUntil([&] { return stateChanges == 1; }));

  std::promise<std::thread::id> completedOn;
  auto token = user->TokenAsync(true);
  token.ContinueWith([&](const Task<std::string>&) { completedOn.set_value(std::this_thread::get_id()); });
  // Blocks the frame thread without pumping, so the token can complete only if its work needs
  // nothing from the queue.
  ASSERT_TRUE(token.Wait(std::chrono::seconds(10)));
  EXPECT_NE(completedOn.get_future().get(), frame.FrameThread());
  const auto check = bed.service->Verifier().Verify(token.Result());
  ASSERT_TRUE(check) << check.error;
  EXPECT_EQ(check.UserId(), user->UserId());

  const auto cached = Finish(user->TokenAsync(false));  // and a frame-thread continuation is posted there
  EXPECT_EQ(cached.Result(), token.Result());
  EXPECT_EQ(bed.Log().find(token.Result()), std::string::npos);
}

TEST_F(AuthTest, SessionSurvivesARestartInAnOwnerOnlyFileAndEndsWithSignOut) {
  std::string userId;
  {
    Auth& auth = StartAuth();
    userId = Finish(auth.SignInAnonymouslyAsync()).Result()->UserId();
  }
  // The default app's session file; the damaged-session test writes to the same name before
  // starting.
  const auto file = bed.Options().sessionDirectory / "identity-_DEFAULT_.session";
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
  // The mask keeps the bits of group and others: 0700 gives 0 and passes, while 0750 would give
  // 0050 and fail.
  EXPECT_EQ(info.st_mode & 0077, 0u);
  std::ifstream in(file);
  const auto stored = nlohmann::json::parse(in, nullptr, false);
  // Read now because SignOut deletes the file, and the token is needed later to show that the
  // service refuses it.
  const std::string refreshToken = stored.value("refreshToken", "");
  ASSERT_FALSE(refreshToken.empty());

  App::DestroyAll();  // the next run
  Auth& again = StartAuth();
  const UserPtr restored = again.CurrentUser();
  ASSERT_NE(restored, nullptr) << "signed in before any call to the service";
  EXPECT_EQ(restored->UserId(), userId);
  // Forces a refresh, so the restored session has to work at the service and not just look signed
  // in.
  const auto token = restored->TokenAsync(true);
  ASSERT_TRUE(token.Wait(std::chrono::seconds(10)));
  ASSERT_TRUE(token.IsCompletedSuccessfully());
  EXPECT_EQ(bed.service->Verifier().Verify(token.Result()).UserId(), userId);

  // The condition never holds, so this pumps for 20 ms and delivers notifications left from the
  // sign-in and the restart. Without it they could be counted as part of the sign-out below.
  frame.PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  const int changesBefore = stateChanges;
  again.SignOut();
  EXPECT_EQ(again.CurrentUser(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(frame.PumpUntil([&] { return stateChanges == changesBefore + 1; }));
  Finish(again.SignInAnonymouslyAsync());  // the worker is serial: the revocation ran before this
  // Talks to the service directly, because the client has already dropped this token.
  httplib::Client client("127.0.0.1", bed.service->Port());
  const auto refused = client.Post("/v1/refreshToken", nlohmann::json{{"refreshToken", refreshToken}}.dump(),
                                   "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401) << "sign-out revokes the stored refresh token";

  const std::string log = bed.Log();
  EXPECT_EQ(log.find(refreshToken), std::string::npos);
  EXPECT_EQ(log.find(token.Result()), std::string::npos);
}

TEST_F(AuthTest, DamagedStoredSessionIsReportedAndLeavesNoUser) {
  const auto directory = bed.Options().sessionDirectory;
  std::filesystem::create_directories(directory);
  // The JSON lacks its closing brace. It must be in place before StartAuth, which is when the
  // stored session is read.
  std::ofstream(directory / "identity-_DEFAULT_.session") << "{\"refreshToken\": 42";
  Auth& auth = StartAuth();
  EXPECT_EQ(auth.CurrentUser(), nullptr);
  EXPECT_NE(bed.Log().find("is damaged; signing in again is needed"), std::string::npos);
  EXPECT_TRUE(Finish(auth.SignInAnonymouslyAsync()).IsCompletedSuccessfully()) << "a new sign-in replaces it";
}

TEST_F(AuthTest, DependencyCheckAnswersOnTheFrameThread) {
  std::optional<DependencyStatus> status;
  // No App has been created here; the check needs only a way to post to the frame thread.
  App::CheckAndFixDependenciesAsync(frame.Post())
      .ContinueWithOnFrameThread([&](const Task<DependencyStatus>& t) {
        EXPECT_EQ(std::this_thread::get_id(), frame.FrameThread());
        status = t.Result();
      });
  ASSERT_TRUE(frame.PumpUntil([&] { return status.has_value(); }));
  EXPECT_EQ(*status, DependencyStatus::Available);
}

TEST_F(AuthTest, AutoRetrievalTimeOutLeavesTheCodeToTypeAndTheTypedCodeSignsIn) {
  Auth& auth = StartAuth();
  // No retriever is set, so nothing can complete the verification within the 50 ms and the
  // time-out follows codeSent. The id must still work with a typed code afterwards.
  const auto verificationId = SendCode(auth, kNumber, 50);
  EXPECT_EQ(events, (std::vector<std::string>{"codeSent", "timedOut"}));
  const std::string code = bed.CodeSentTo(kNormalisedNumber);
  const auto task =
      Finish(auth.SignInWithCredentialAsync(PhoneAuthProvider::GetCredential(verificationId, code)));
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Result()->PhoneNumber(), kNormalisedNumber);
  EXPECT_EQ(task.Result()->ProviderData().at(0).providerId, PhoneAuthProvider::kProviderId);
  EXPECT_EQ(bed.Log().find(code), std::string::npos);
}

TEST_F(AuthTest, AutoRetrievalFromTheOutboxCompletesOnceWithACredentialThatSignsIn) {
  Auth& auth = StartAuth();
  std::filesystem::create_directories(bed.service->SmsOutboxFile().parent_path());
  // Must exist before the code is sent, since a retriever ignores messages older than itself.
  auto retriever = std::make_shared<OutboxSmsRetriever>(bed.service->SmsOutboxFile());
  auth.SetSmsRetriever(retriever);
  // The 60 seconds exceed the ten that SendCode pumps for, so a time-out cannot end this
  // verification in place of the retrieval.
  SendCode(auth, kNumber, 60000);
  EXPECT_EQ(events, (std::vector<std::string>{"codeSent", "completed"}));
  const auto task = Finish(auth.SignInWithCredentialAsync(completed));
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(completed.smsCode, bed.CodeSentTo(kNormalisedNumber));

  EXPECT_FALSE(retriever->TryRetrieveCode(kNumber)) << "each message is read once";
  EXPECT_FALSE(OutboxSmsRetriever(bed.service->SmsOutboxFile()).TryRetrieveCode(kNumber))
      << "messages from before the retriever existed are not read";
}

TEST_F(AuthTest, VerificationOfAMalformedNumberFails) {
  Auth& auth = StartAuth();
  // The trailing letter makes the number invalid. The single event shows that it is refused before
  // codeSent.
  SendCode(auth, "+91 98765 4321A", 60000);
  EXPECT_EQ(events, (std::vector<std::string>{"failed: The phone number is not valid."}));
}

TEST_F(AuthTest, LinkingANumberOfAnotherAccountFailsAndTheMergeCanRelinkIt) {
  Auth& auth = StartAuth();
  const std::string ownerId = SignInWithPhone(auth)->UserId();
  auth.SignOut();
  const UserPtr guest = Finish(auth.SignInAnonymouslyAsync()).Result();
  // Three changes: the phone sign-in, the sign-out and the guest sign-in.
  ASSERT_TRUE(frame.PumpUntil([&] { return stateChanges == 3; }));

  const auto verificationId = SendCode(auth, kNumber, 0);
  // This one credential serves the refused link, the sign-in on the second app and the final link,
  // so neither of the first two may use up the code.
  const auto credential = PhoneAuthProvider::GetCredential(verificationId, bed.CodeSentTo(kNormalisedNumber));
  const auto link = Finish(guest->LinkWithCredentialAsync(credential));
  ASSERT_TRUE(link.IsFaulted());
  EXPECT_EQ(link.ErrorCode(), AuthError::CredentialAlreadyInUse);
  EXPECT_STREQ(AuthErrorName(link.FlattenedErrors().at(0).code), "CredentialAlreadyInUse");

  // The merge: sign in to the other account on a second app, delete it, link again.
  Auth& other = StartAuth("LinkAuth", false);
  const auto merged = Finish(other.SignInWithCredentialAsync(credential));
  ASSERT_TRUE(merged.IsCompletedSuccessfully());
  EXPECT_EQ(merged.Result()->UserId(), ownerId);
  EXPECT_EQ(auth.CurrentUser(), guest) << "the second app leaves the first one's user alone";
  // Deleting the owner at the service frees the number; until then the guest's link is refused.
  ASSERT_TRUE(bed.service->DeleteUser(ownerId));
  const auto relinked = Finish(guest->LinkWithCredentialAsync(credential));
  ASSERT_TRUE(relinked.IsCompletedSuccessfully()) << relinked.FlattenedErrors().at(0).message;
  EXPECT_EQ(guest->PhoneNumber(), kNormalisedNumber);
  EXPECT_FALSE(guest->IsAnonymous());
}

TEST_F(AuthTest, LinkAndUnlinkUpdateTheSameUserWithoutAStateChange) {
  Auth& auth = StartAuth();
  const UserPtr user = Finish(auth.SignInAnonymouslyAsync()).Result();
  ASSERT_TRUE(frame.PumpUntil([&] { return stateChanges == 1; }));
  const auto linked =
      Finish(user->LinkWithCredentialAsync(FacebookAuthProvider::GetCredential(FacebookToken("Ravi"))));
  ASSERT_TRUE(linked.IsCompletedSuccessfully());
  // Compares pointers: linking updates the existing User object, so references held elsewhere see
  // the new provider.
  EXPECT_EQ(linked.Result(), user);
  EXPECT_EQ(user->ProviderData().at(0).providerId, FacebookAuthProvider::kProviderId);
  EXPECT_EQ(user->DisplayName(), "Ravi");
  auto token = user->TokenAsync(false);
  ASSERT_TRUE(token.Wait(std::chrono::seconds(10)));
  EXPECT_EQ(bed.service->Verifier().Verify(token.Result()).claims.providers,
            std::vector<std::string>{"facebook.com"})
      << "the link's fresh ID token is the one handed out";

  ASSERT_TRUE(Finish(user->UnlinkAsync(FacebookAuthProvider::kProviderId)).IsCompletedSuccessfully());
  EXPECT_TRUE(user->ProviderData().empty());
  EXPECT_EQ(Finish(user->UnlinkAsync(FacebookAuthProvider::kProviderId)).ErrorCode(),
            AuthError::NoSuchProvider);
  // The absence of a notification cannot be waited for, so 20 ms of pumping gives a stray one the
  // chance to show up. The count stays at 1, from the sign-in.
  frame.PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_EQ(stateChanges, 1);
}

TEST_F(AuthTest, TokenRequestsFromManyThreadsFinishWhileTheUserSignsOut) {
  Auth& auth = StartAuth();
  const UserPtr user = Finish(auth.SignInAnonymouslyAsync()).Result();
  std::vector<Task<std::string>> tasks;
  std::mutex tasksLock;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        // True for i = 0, 5, 10, 15 and 20, so each thread mixes 5 forced refreshes with 20
        // requests that may use the cached token.
        auto task = user->TokenAsync(i % 5 == 0);
        // Taken after the call, so that the lock covers only the vector and the TokenAsync calls
        // can overlap.
        std::lock_guard guard(tasksLock);
        tasks.push_back(task);
      }
    });
  }
  // Deliberately not synchronised with the threads, so requests may fall before, during or after
  // the sign-out. Both a token and NoSignedInUser are therefore accepted below.
  auth.SignOut();
  // After the joins no thread touches tasks any more, so it is read without the lock.
  for (auto& thread : threads)
    thread.join();
  for (const auto& task : tasks) {
    ASSERT_TRUE(task.Wait(std::chrono::seconds(10)));
    if (task.IsFaulted()) {
      EXPECT_EQ(task.ErrorCode(), AuthError::NoSignedInUser);
    }
  }
  EXPECT_EQ(auth.CurrentUser(), nullptr);
}

TEST_F(AuthTest, EmailAccountSignsInAndAWrongPasswordIsRefused) {
  Auth& auth = StartAuth();
  const std::string password = "developer pass 1";
  ASSERT_TRUE(Finish(auth.CreateUserWithEmailAndPasswordAsync("dev@example.com", password))
                  .IsCompletedSuccessfully());
  // Ends the session that creating the account opened; otherwise CurrentUser would not be null
  // after the refused sign-in.
  auth.SignOut();
  const auto refused = Finish(auth.SignInWithEmailAndPasswordAsync("dev@example.com", "not it at all"));
  EXPECT_EQ(refused.ErrorCode(), AuthError::InvalidCredential);
  EXPECT_EQ(auth.CurrentUser(), nullptr);
  const auto signedIn = Finish(auth.SignInWithEmailAndPasswordAsync("dev@example.com", password));
  ASSERT_TRUE(signedIn.IsCompletedSuccessfully());
  // The name is the part of the address before the @.
  EXPECT_EQ(signedIn.Result()->DisplayName(), "dev");
  EXPECT_EQ(bed.Log().find(password), std::string::npos);
}

TEST_F(AuthTest, AccountDeletedElsewhereEndsTheSessionAtTheNextRefresh) {
  Auth& auth = StartAuth();
  const UserPtr user = Finish(auth.SignInAnonymouslyAsync()).Result();
  ASSERT_TRUE(bed.service->DeleteUser(user->UserId()));
  // The client learns of the deletion only by asking the service, hence the forced refresh.
  auto token = user->TokenAsync(true);
  ASSERT_TRUE(token.Wait(std::chrono::seconds(10)));
  EXPECT_EQ(token.ErrorCode(), AuthError::InvalidUserToken);
  EXPECT_EQ(auth.CurrentUser(), nullptr);
  // The sign-in and the ended session make two. The user is already null above, but its
  // notification still needs pumping.
  EXPECT_TRUE(frame.PumpUntil([&] { return stateChanges == 2; }));
  // The User object outlives its session. "x" is no signed token, yet the missing session decides
  // the error.
  EXPECT_EQ(Finish(user->LinkWithCredentialAsync(FacebookAuthProvider::GetCredential("x"))).ErrorCode(),
            AuthError::NoSignedInUser);
}

TEST_F(AuthTest, UnreachableServiceFaultsWithANetworkError) {
  AppOptions options = bed.Options(false);
  options.serviceUrl = "http://127.0.0.1:1";
  // Well below the ten seconds Finish allows, so the request gives up first.
  options.requestTimeoutMs = 500;
  Auth& auth = *Auth::GetAuth(App::Create(options, "Offline", frame.Post()));
  const auto task = Finish(auth.SignInAnonymouslyAsync());
  EXPECT_EQ(task.ErrorCode(), AuthError::NetworkRequestFailed);
  EXPECT_NE(task.FlattenedErrors().at(0).message.find("could not be reached"), std::string::npos);
}

TEST(AppOptionsTest, ReadsTheConfigurationAndRefusesRemoteServices) {
  std::string error;
  auto options = AppOptions::FromJson(
      R"({"serviceUrl":"http://127.0.0.1:9934","persistSession":false,"sessionDirectory":"/tmp/x"})", error);
  ASSERT_TRUE(options) << error;
  EXPECT_FALSE(options->persistSession);
  EXPECT_EQ(options->sessionDirectory, "/tmp/x");
  // In order: another host, https, no port, a port above 65535, a value of the wrong type, JSON
  // that is not an object, and text that is not JSON.
  for (const char* text :
       {R"({"serviceUrl":"http://10.0.0.1:9934"})", R"({"serviceUrl":"https://127.0.0.1:9934"})",
        R"({"serviceUrl":"http://127.0.0.1"})", R"({"serviceUrl":"http://127.0.0.1:99999"})",
        R"({"serviceUrl":3})", "[]", "not json"}) {
    // Cleared so that each refusal has to supply its own reason.
    error.clear();
    EXPECT_FALSE(AppOptions::FromJson(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(TaskTest, FinishesOnceAndRunsLateContinuationsAtOnce) {
  TaskCompletionSource<int> source;
  auto task = source.GetTask();
  int seen = 0;
  task.ContinueWith([&](const Task<int>& t) { seen += t.Result(); });
  EXPECT_TRUE(source.SetResult(2));
  EXPECT_FALSE(source.SetError(AuthError::Failure, "late"));
  EXPECT_FALSE(source.SetCanceled());
  // The task is already finished, so this runs during the call: 2 from the first continuation and
  // 2 from this one make 4.
  task.ContinueWith([&](const Task<int>& t) { seen += t.Result(); });
  EXPECT_EQ(seen, 4);

  TaskCompletionSource<int> faulted;
  // Flattening lists the outer error first and then its inner one, hence two entries with
  // InvalidCredential at index 1.
  faulted.SetError(TaskError{AuthError::Failure, "outer", {{AuthError::InvalidCredential, "inner", {}}}});
  const auto flat = faulted.GetTask().FlattenedErrors();
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_EQ(flat[1].code, AuthError::InvalidCredential);
  EXPECT_THROW(faulted.GetTask().Result(), std::logic_error);
}

}  // namespace
}  // namespace platform::identity

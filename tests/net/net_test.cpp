// The HTTP client against a real server on 127.0.0.1: answers, errors, limits and cancelling.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/net/script_server.h"

namespace {

// Runs the HTTP client against a scripted local server and checks how transfers end: with a body,
// an error status, a transport error or a cancellation. Each test scripts answers by path, starts
// transfers and polls until they are done; a transfer moves on only while the client is polled,
// either directly or through the engine's frames. Results are read from the transfer itself, where
// an empty error means success. TearDown stops the server first, then drops the client before the
// engine it was installed on.
class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() /
            ("hb-net-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(data_);
    eng_ = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_});
    client_ = net::HttpClient::Install(*eng_);
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    server_.Stop();
    client_.reset();
    eng_.reset();
    std::filesystem::remove_all(data_);
  }
  // Polls until the transfer ends, at most LIMIT polls of up to 20 ms; returns the polls it took.
  int Await(const std::shared_ptr<net::Transfer>& t, int limit = 1500) {
    // The default limit of 1500 polls of 20 ms is about 30 s. Hitting it leaves done false and
    // raises no failure here, which is why callers check done themselves.
    int polls = 0;
    while (!t->done && polls < limit) {
      client_->Poll(20);
      ++polls;
    }
    return polls;
  }
  std::string Url(const std::string& path) const { return server_.url() + path; }

  std::filesystem::path data_;
  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<net::HttpClient> client_;
  net::ScriptServer server_;
};

// With no reason given, the status line carries the usual phrase for the code: a bare 404 reads as
// "404 Not Found" in the tests.
net::Answer Body(std::string body, int status = 200, std::string reason = {}) {
  net::Answer a;
  a.body = std::move(body);
  a.status = status;
  a.reason = std::move(reason);
  return a;
}

net::Answer Redirect(std::string to) {
  net::Answer a;
  a.kind = net::Answer::Kind::Redirect;
  a.location = std::move(to);
  return a;
}

TEST_F(Http, AnswersAndErrorsReadAsTheHandlersExpect) {
  server_.Set("/ok", Body("{\"Version\":1}"));
  server_.Set("/missing", Body("gone", 404));
  server_.Set("/teapot", Body("", 418, "I'm a teapot"));
  server_.Set("/moved", Redirect(Url("/ok")));
  server_.Set("/to-file", Redirect("file:///etc/passwd"));
  server_.Set("/loop", Redirect(Url("/loop")));
  net::Answer drop;
  drop.kind = net::Answer::Kind::Drop;
  server_.Set("/drop", drop);
  net::Answer cut;
  cut.kind = net::Answer::Kind::CutMidBody;
  cut.body = "{\"Vers";
  // Announces 100 bytes but sends only 6, so the client can tell that the body was cut short.
  cut.declaredLength = 100;
  server_.Set("/cut", cut);

  struct Case {
    std::string path;
    std::string error;  // exact, or "*" for any transport message
    std::string body;
  };
  // An error status keeps the server's body, as "gone" shows, while a transport failure leaves it
  // empty, even for /cut where some bytes did arrive. /unknown was never scripted, so its 404 is
  // the server's own answer.
  for (const Case& c : {Case{"/ok", "", "{\"Version\":1}"}, Case{"/missing", "404 Not Found", "gone"},
                        Case{"/unknown", "404 Not Found", ""}, Case{"/teapot", "418 I'm a teapot", ""},
                        Case{"/moved", "", "{\"Version\":1}"}, Case{"/to-file", "*", ""}, Case{"/loop", "*", ""},
                        Case{"/drop", "*", ""}, Case{"/cut", "*", ""}}) {
    SCOPED_TRACE(c.path);
    auto t = client_->Start(Url(c.path), net::BodyKind::Text);
    Await(t);
    ASSERT_TRUE(t->done);
    if (c.error == "*") {
      EXPECT_FALSE(t->error.empty());
      // A transport failure must not read like a missing page, or callers could not tell the two
      // apart by the error text.
      EXPECT_EQ(t->error.find("404"), std::string::npos) << t->error;
    } else {
      EXPECT_EQ(t->error, c.error);
    }
    EXPECT_EQ(t->body, c.body);
  }
  EXPECT_EQ(server_.Requests("/loop"), 6);  // the first GET and 5 redirects, no more
  EXPECT_EQ(client_->inFlight(), 0u);
}

TEST_F(Http, SchemesOtherThanHttpAreRefusedBeforeAnythingIsRead) {
  std::filesystem::path secret = data_ / "secret.txt";
  { std::ofstream(secret) << "private"; }
  for (std::string url : {"file://" + secret.string(), std::string("ftp://127.0.0.1/x"), std::string("gopher://127.0.0.1/")}) {
    SCOPED_TRACE(url);
    auto t = client_->Start(url, net::BodyKind::Text);
    Await(t);
    // A refused URL still ends as a finished transfer with an error, so code waiting on it is not
    // left hanging.
    EXPECT_TRUE(t->done);
    EXPECT_FALSE(t->error.empty());
    EXPECT_TRUE(t->body.empty());
  }
}

// The text cap is 1 MiB and inclusive: 1048576 bytes pass and 1048577 fail. The same 1048577 bytes
// pass as Bytes, which has a higher cap, while 50 MiB is too much for both kinds. A body over the
// cap is dropped whole, not handed over truncated.
TEST_F(Http, BodiesOverTheCapFailWithoutGrowingPastIt) {
  server_.Set("/big", Body(std::string(50u << 20, 'x')));
  server_.Set("/text-just-over", Body(std::string((1u << 20) + 1, 'x')));
  server_.Set("/text-at-cap", Body(std::string(1u << 20, 'x')));
  net::Answer chunked;  // no length announced: the cap must hold while the body streams in
  chunked.kind = net::Answer::Kind::Drip;
  chunked.body = std::string(64, 'y');
  chunked.dripSeconds = 0.001;
  server_.Set("/drip-small", chunked);
  struct Case {
    std::string path;
    net::BodyKind kind;
    bool ok;
  };
  for (const Case& c : {Case{"/big", net::BodyKind::Bytes, false}, Case{"/big", net::BodyKind::Text, false},
                        Case{"/text-just-over", net::BodyKind::Text, false},
                        Case{"/text-just-over", net::BodyKind::Bytes, true},
                        Case{"/text-at-cap", net::BodyKind::Text, true}}) {
    SCOPED_TRACE(c.path);
    auto t = client_->Start(Url(c.path), c.kind);
    Await(t);
    ASSERT_TRUE(t->done);
    EXPECT_EQ(t->error.empty(), c.ok) << t->error;
    if (!c.ok) {
      EXPECT_NE(t->error.find("larger than"), std::string::npos) << t->error;
      EXPECT_TRUE(t->body.empty());
    }
  }
  // Lowered only after the table has run against the default cap. The 64-byte body now exceeds it,
  // and the error message has to name the limit in force.
  client_->limits.textCap = 10;
  auto t = client_->Start(Url("/drip-small"), net::BodyKind::Text);
  Await(t);
  EXPECT_NE(t->error.find("larger than 10 bytes"), std::string::npos) << t->error;
}

TEST_F(Http, ASilentServerFailsAtTheStallTimeoutWhileFramesGoOn) {
  net::Answer hang;
  hang.kind = net::Answer::Kind::Hang;
  server_.Set("/hang", hang);
  // The stall limit is cut to 1 s so that the test ends quickly.
  client_->limits.stallSeconds = 1;
  auto t = client_->Start(Url("/hang"), net::BodyKind::Text);
  int polls = Await(t);
  ASSERT_TRUE(t->done);
  EXPECT_FALSE(t->error.empty());
  // At up to 20 ms a poll, 1 s of silence takes around 50 polls; a Poll that blocked until the
  // timeout would give a count near 1.
  EXPECT_GT(polls, 5);  // each poll returned while the server still said nothing
}

TEST_F(Http, ADrippingServerIsReadToTheEndWithoutHoldingAFrame) {
  net::Answer drip;
  drip.kind = net::Answer::Kind::Drip;
  drip.body = "{\"Version\":7}";
  drip.dripSeconds = 0.02;
  server_.Set("/drip", drip);
  auto t = client_->Start(Url("/drip"), net::BodyKind::Text);
  int polls = Await(t);
  EXPECT_EQ(t->error, "");
  EXPECT_EQ(t->body, "{\"Version\":7}");
  // Several polls must have returned while the body was still arriving; a client that waited for
  // the whole body in one call would finish in fewer.
  EXPECT_GT(polls, 3);
}

TEST_F(Http, NoServerAtTheAddressIsATransportError) {
  // The port is read while the server runs, then the server stops, which gives an address where
  // nothing is listening.
  int port = server_.port();
  server_.Stop();
  auto t = client_->Start("http://127.0.0.1:" + std::to_string(port) + "/x", net::BodyKind::Text);
  Await(t);
  ASSERT_TRUE(t->done);
  EXPECT_FALSE(t->error.empty());
  // Status stays 0 because no HTTP answer ever came; only the error tells what happened.
  EXPECT_EQ(t->status, 0);
}

// A sequence that owns a request, as the promotion handlers' downloads do.
class Fetcher : public engine::Component {
 public:
  std::string url;
  bool finished = false;
  engine::Co Fetch() {
    // The request is a local of the coroutine, so destroying the suspended sequence destroys the
    // request too, and that is what cancels the transfer.
    net::WebRequest request = net::WebRequest::Get(url, net::BodyKind::Text);
    co_await request.Send();
    // Reached only if the sequence is resumed after the transfer, so it stays false for an
    // abandoned one.
    finished = true;
  }
};

TEST_F(Http, AbandonedRequestsAreCancelledWithTheirSequence) {
  net::Answer hang;
  hang.kind = net::Answer::Kind::Hang;
  server_.Set("/hang", hang);
  server_.Set("/ok", Body("fine"));
  engine::GameObject* o = eng_->CreateObject("fetcher");
  auto* f = o->AddComponent<Fetcher>();
  f->url = Url("/hang");
  eng_->RunFrame(0.02);
  f->StartCoroutine(f->Fetch());
  for (int i = 0; i < 5; ++i) eng_->RunFrame(0.02);
  // The server never answers this path, so after five frames the request must still be open;
  // without this the zero below would prove nothing.
  EXPECT_EQ(client_->inFlight(), 1u);
  o->SetActive(false);  // stops its sequences: the request goes with them
  EXPECT_EQ(client_->inFlight(), 0u);
  EXPECT_FALSE(f->finished);

  // The same component must be able to fetch again after being stopped. finished is still false
  // from the first attempt, so it can serve as the loop's exit.
  o->SetActive(true);
  f->url = Url("/ok");
  f->StartCoroutine(f->Fetch());
  for (int i = 0; i < 500 && !f->finished; ++i) {
    // Poll moves the transfer along and RunFrame lets the waiting sequence continue, so the loop
    // needs both. It gives up after 500 rounds.
    client_->Poll(10);
    eng_->RunFrame(0.02);
  }
  EXPECT_TRUE(f->finished);
}

TEST_F(Http, TheServerCountsAndDelaysEachPath) {
  server_.Set("/a", Body("A"));
  server_.SetDelay("/a", 1.5);  // long enough that /b answers first even on a loaded machine
  auto t = client_->Start(Url("/a"), net::BodyKind::Text);
  auto u = client_->Start(Url("/b"), net::BodyKind::Text);
  // /b is not scripted and gets a 404 at once, yet it still counts as a request. That it finishes
  // while /a is pending shows that transfers run side by side.
  Await(u);
  EXPECT_FALSE(t->done);  // /a still waits out its delay
  Await(t);
  EXPECT_EQ(t->body, "A");
  EXPECT_EQ(server_.Requests("/a"), 1);
  EXPECT_EQ(server_.Requests("/b"), 1);
  server_.ResetCounts();
  EXPECT_EQ(server_.Requests("/a"), 0);
}

}  // namespace

namespace {

TEST_F(Http, ALoopbackOnlyClientReachesNothingElse) {
  client_->SetLoopbackOnly(true);
  server_.Set("/ok", Body("here"));
  server_.Set("/away", Redirect("http://10.255.255.1:9/x"));
  struct Case {
    std::string url;
    bool ok;
  };
  for (const Case& c : {Case{Url("/ok"), true}, Case{"http://localhost:" + std::to_string(server_.port()) + "/ok", true},
                        Case{"https://promo.example.com/d.json", false}, Case{"http://10.255.255.1:9/", false},
                        Case{Url("/away"), false}}) {
    SCOPED_TRACE(c.url);
    auto t = client_->Start(c.url, net::BodyKind::Text);
    Await(t);
    ASSERT_TRUE(t->done);
    EXPECT_EQ(t->error.empty(), c.ok) << t->error;
  }
}

}  // namespace

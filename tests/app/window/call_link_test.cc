// A second start's call link: what is read from it and the script that hands it to the page.
#include <gtest/gtest.h>

#include <string>

#include "app/window/call_link.h"
#include "json/json.h"

namespace {

// One parse case: the input text and the number and auto-call texts expected from it.
struct ParseCase {
  const char* text;
  const char* number;
  const char* auto_call;
};

TEST(CallLinkTest, ReadsNumberAndAutoCallUpToTheNextAmpersand) {
  // Keys are found anywhere and in any order. Each value runs from after the key and its = up to
  // the next & or the end. A missing autoCall gives "false", and so does a one-character value
  // such as "t".
  const ParseCase cases[] = {
      {"tessaly://calledNumber=10086&autoCall=true&x=1", "10086", "true"},
      {"calledNumber=5", "", "false"},            // one character after the key is ignored
      {"calledNumber=55", "55", "false"},
      {"autoCall=t", "", "false"},
      {"x=1&autoCall=false&calledNumber=+86-10", "+86-10", "false"},
      {"nothing here", "", "false"},
      {"", "", "false"},
      {"calledNumber=1&2&autoCall=yes", "1", "yes"},
  };
  for (const ParseCase& c : cases) {
    const CallLink link = CallLink::Parse(c.text);
    EXPECT_EQ(c.number, link.number) << c.text;
    EXPECT_EQ(c.auto_call, link.auto_call) << c.text;
  }
}

TEST(CallLinkTest, DigitsGiveExactlyTheEventTemplate) {
  CallLink link;
  link.number = "10086";
  link.auto_call = "true";
  // msg holds a second JSON object as a string. Its quotes are escaped once for that inner string
  // and again for the script literal. autocall is written as a bare true.
  EXPECT_EQ(
      "window._nativeApi.notifyCallEvent('{\"eventType\":\"call\", \"msg\" : "
      "\"{\\\\\"autocall\\\\\":true, \\\\\"number\\\\\":\\\\\"10086\\\\\"}\"}');",
      link.BuildEventScript());
}

// The script's single-quoted literal read back as the page's script engine reads it.
std::string ReadScriptLiteral(const std::string& script) {
  // The script must begin with exactly this call and end with the closing quote, parenthesis and
  // semicolon.
  const std::string head = "window._nativeApi.notifyCallEvent('";
  const std::string tail = "');";
  EXPECT_EQ(0u, script.find(head));
  EXPECT_EQ(script.size() - tail.size(), script.rfind(tail));
  const std::string body = script.substr(head.size(), script.size() - head.size() - tail.size());
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    // In the page, an unescaped quote would close the literal, and the rest would run as script.
    if (body[i] == '\'') {
      ADD_FAILURE() << "an unescaped quote ends the literal early: " << script;
      return out;
    }
    if (body[i] != '\\') {
      out += body[i];
      continue;
    }
    // The character after a backslash picks the escape.
    const char next = body[++i];
    if (next == 'u') {
      const unsigned code = std::stoul(body.substr(i + 1, 4), nullptr, 16);
      i += 4;
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (next == 'n') out += '\n';
    else if (next == 'r') out += '\r';
    else out += next;
  }
  return out;
}

Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // A parse failure reports both the text and the reader's errors. The value then stays null, so
  // later checks fail as well.
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors))
      << text << " " << errors;
  return value;
}

TEST(CallLinkTest, OutsideTextArrivesInThePageAsDataOnly) {
  // Quotes, backslashes, attempts to close the literal, a control character and U+2028 must all
  // come through both decodes unchanged.
  const char* numbers[] = {
      "10\"86", "10\\86", "1');alert(1);//", "\\'", "a\nb", "\"}\"}');x('", "\x01",
      "\xE2\x80\xA8" "1",
  };
  for (const char* number : numbers) {
    CallLink link;
    link.number = number;
    // Any text other than exactly true must still give a boolean false.
    link.auto_call = "true);alert(1";
    const Json::Value event = ParseJson(ReadScriptLiteral(link.BuildEventScript()));
    EXPECT_EQ("call", event["eventType"].asString());
    const Json::Value msg = ParseJson(event["msg"].asString());
    EXPECT_EQ(number, msg["number"].asString());
    EXPECT_TRUE(msg["autocall"].isBool());
    EXPECT_FALSE(msg["autocall"].asBool()) << "only the exact text true calls at once";
  }
}

}  // namespace

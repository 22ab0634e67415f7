// The scripts' web requests as the player runs them: a game whose script posts a URL-encoded form
// and a multipart upload from coroutines (WebFormGame/FormPoster.cs) to a loopback server, which
// reads the multipart body with its own parser. What the script read is what it printed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/LoopbackHttpServer.h"

namespace
{
// Keeps, in printed order, the text after the first "answer: " of a line, wherever in the line
// that stands, so "x answer: waited 1" gives "waited 1". Lines without the marker are dropped.
std::vector<std::string> Answers(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find("answer: ");
        // The 8 below is the length of "answer: " with its space.
        if (at != std::string::npos)
            lines.push_back(line.substr(at + 8));
    }
    return lines;
}

// Copies the requests whose path matches exactly, in the order the server lists them, so a caller
// can check both how many came and what each held.
std::vector<LoopbackHttpServer::Request> RequestsFor(const LoopbackHttpServer& server, const std::string& path)
{
    std::vector<LoopbackHttpServer::Request> found;
    for (const LoopbackHttpServer::Request& request : server.GetRequests())
        if (request.path == path)
            found.push_back(request);
    return found;
}

TEST(WebFormRunTest, TheScriptsPostFormsFromCoroutinesAndTheServerReadsTheirParts)
{
    LoopbackHttpServer server;
    // Makes a route handler. The inner lambda holds its own copy of the text, because the handler
    // runs long after this call has returned. The number it appends is how many multipart parts
    // the server parsed.
    auto reply = [](const std::string& body) {
        return [body](const LoopbackHttpServer::Request& request) {
            LoopbackHttpServer::Reply answer;
            answer.headers = {{"X-Reply", "yes"}};
            answer.body = body + " " + std::to_string(request.parts.size());
            return answer;
        };
    };
    server.Route("/submit", reply("submitted"));
    server.Route("/upload", reply("parts"));
    const std::string folder = MakeTemporaryFolder();
    // The address is known only once the server exists, and it has to be in the environment before
    // the player starts.
    setenv("ORVUN_WEB_SERVER", server.Url("").c_str(), 1);
    const std::string outputPath = folder + "/output.txt";
    const int status =
        RunPlayerProgram({"--home", folder + "/home", "--frames", "100000000", ORVUN_WEB_FORM_GAME_BUNDLE}, outputPath);
    const std::string output = ReadTextFile(outputPath);
    ASSERT_EQ(0, status) << output;

    // The first two lines end with the reply's body and its X-Reply header. A URL-encoded form has
    // no parts, hence "submitted 0", while the upload's caption and picture give "parts 2".
    const std::vector<std::string> expected = {
        "form no error|submitted 0|yes",
        "upload no error|parts 2|yes",
        "waited 1",
    };
    EXPECT_EQ(expected, Answers(output)) << output;
    // Answers passes over lines without its marker, so an exception printed elsewhere in the
    // output has to be looked for separately.
    EXPECT_EQ(std::string::npos, output.find("Exception")) << output;

    const std::vector<LoopbackHttpServer::Request> forms = RequestsFor(server, "/submit");
    ASSERT_EQ(1u, forms.size());
    EXPECT_EQ("POST", forms[0].method);
    // In form encoding a plus sign stands for a space, so the user value is "a b".
    EXPECT_EQ("user=a+b&id=7", forms[0].body);
    EXPECT_EQ("application/x-www-form-urlencoded", forms[0].Header("Content-Type"));

    const std::vector<LoopbackHttpServer::Request> uploads = RequestsFor(server, "/upload");
    ASSERT_EQ(1u, uploads.size());
    // rfind with position 0 finds the text only at the very start. The boundary that follows is
    // not compared.
    EXPECT_EQ(0u, uploads[0].Header("Content-Type").rfind("multipart/form-data; boundary=\"", 0));
    ASSERT_EQ(2u, uploads[0].parts.size());
    const LoopbackHttpServer::Request::Part& caption = uploads[0].parts[0];
    EXPECT_EQ("caption", caption.name);
    EXPECT_EQ("", caption.fileName);
    EXPECT_EQ("text/plain; charset=\"utf-8\"", caption.contentType);
    EXPECT_EQ("caf\xc3\xa9", caption.content);
    const LoopbackHttpServer::Request::Part& picture = uploads[0].parts[1];
    EXPECT_EQ("pic", picture.name);
    EXPECT_EQ("pic.png", picture.fileName);
    EXPECT_EQ("image/png", picture.contentType);
    // The length is given because the bytes hold a NUL, at which a plain literal would end after 8
    // of the 14. The line breaks and the closing "--" look like pieces of a boundary line, so a
    // parser that cut the content there would fail here.
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n\0\r\n\xff--", 14), picture.content);
    EXPECT_EQ(1u, RequestsFor(server, "/drip/3000").size());
}
}  // namespace

using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.IO;
using Mono.Data.Sqlite;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Text;

namespace OrvunGameTests
{
// The real game server for the game's tests that talk to one: a fresh one per case on a port the
// system picks, over a fresh SQLite file, with sessions that end after two seconds unless asked
// otherwise, and the request layer's helpers that sign players up and wait for replies.
public partial class ServerRequestRunTests
{
    const int kSessionSeconds = 2;
    const int kLongSessionSeconds = 600;

    internal sealed class GameServer : IDisposable
    {
        readonly Process process;
        readonly string folder;
        public readonly string address;

        public GameServer() : this(kSessionSeconds)
        {
        }

        public GameServer(int sessionSeconds)
        {
            folder = Path.Combine(Path.GetTempPath(), "orvun-game-server-" + Guid.NewGuid().ToString("N"));
            Directory.CreateDirectory(folder);
            // The server's log goes to a file rather than to an asynchronous reader: the runtime's
            // thread-pool readers hand their buffers over in ways ThreadSanitizer cannot see.
            ProcessStartInfo start = new ProcessStartInfo("/bin/sh", "-c \"exec '" + GameTestPaths.ServerProgram +
                "' --listen 127.0.0.1:0 --data '" + folder + "' --content '" + GameTestPaths.ServerContent +
                "' --session-lifetime " + sessionSeconds + " 2>'" + LogFile + "'\"");
            start.UseShellExecute = false;
            start.RedirectStandardOutput = true;
            process = Process.Start(start);
            string first = process.StandardOutput.ReadLine();
            const string prefix = "orvun-server: listening on ";
            Assert.IsTrue(first != null && first.StartsWith(prefix, StringComparison.Ordinal), "the server started: " + first);
            address = first.Substring(prefix.Length);
        }

        string LogFile { get { return Path.Combine(folder, "server.log"); } }

        // The store file the server keeps its players in.
        public string Database { get { return Path.Combine(folder, "game.db"); } }

        // One statement on the store beside the running server: its first value, or null.
        public object Query(string sql)
        {
            // The server keeps the file in WAL mode, which the provider would otherwise change on open.
            using (var connection = new SqliteConnection("Data Source=" + Database + ";Journal Mode=Wal"))
            {
                connection.Open();
                using (SqliteCommand wait = connection.CreateCommand())
                {
                    // The running server holds the file now and then.
                    wait.CommandText = "PRAGMA busy_timeout = 10000";
                    wait.ExecuteNonQuery();
                }
                using (SqliteCommand command = connection.CreateCommand())
                {
                    command.CommandText = sql;
                    return command.ExecuteScalar();
                }
            }
        }

        public string Log
        {
            get { return File.Exists(LogFile) ? File.ReadAllText(LogFile).TrimEnd('\n') : ""; }
        }

        public void Dispose()
        {
            if (!process.HasExited)
                process.Kill();
            process.WaitForExit();
            Directory.Delete(folder, true);
        }
    }

    // The game's root with the services the request layer reaches, and the game's texts.
    internal static ServerRequests NewRoot(string address)
    {
        GameObject root = ServiceRoot.New();
        root.AddComponent<BundleLoader>();
        ServerRequests requests = root.AddComponent<ServerRequests>();
        requests.baseUrl = address;
        LocalizedText.Read(File.ReadAllText(GameTestPaths.LocalizedTexts));
        return requests;
    }

    internal static void RunUntil(Func<bool> done, double seconds)
    {
        DateTime deadline = DateTime.Now.AddSeconds(seconds);
        while (!done() && DateTime.Now < deadline)
        {
            WebNatives.NextTurn();
            SceneNatives.RunFrame(0.02f, 0);
        }
    }

    // Runs until the reply came, then a little longer, so that a second callback would show.
    internal static List<string> Replies(Action<ReplyCallback> send)
    {
        var replies = new List<string>();
        send(reply => replies.Add(reply));
        RunUntil(() => replies.Count > 0, 20);
        RunUntil(() => false, 0.2);
        return replies;
    }

    // The wait indicator's prefab comes with the toolkit's widgets: an object of its name stands
    // for a shown one, which a busy request then hides.
    internal static void ShowIndicator()
    {
        if (GameObject.Find(PopupUtil.WaitIndicatorName) == null)
            new GameObject(PopupUtil.WaitIndicatorName);
    }

    static int Status(string reply)
    {
        return JsonText.Read<ServerReply>(reply).status;
    }

    internal static string Logged(Action action)
    {
        Natives.BeginLogCapture();
        action();
        return string.Join("\n", Natives.EndLogCapture());
    }

    internal static void SignUp(ServerRequests requests, string account, string password)
    {
        List<string> registered = Replies(done => requests.Request26(account, password, "", done));
        Assert.AreEqual(1, registered.Count);
        Assert.AreEqual(0, Status(registered[0]));
        LogIn(requests, account, password);
    }

    // The account's session becomes the request layer's.
    internal static void LogIn(ServerRequests requests, string account, string password)
    {
        ShowIndicator();
        List<string> login = Replies(done => requests.RequestLogin("", account, password, 0, done));
        Assert.AreEqual(1, login.Count);
        LoginReply reply = JsonText.Read<LoginReply>(login[0]);
        Assert.AreEqual(0, reply.status);
        requests.sessionNumber = reply.sessionNumber;
        requests.sessionText = reply.sessionText;
    }

    // A signed-up, logged-in account with one character: that character's player id.
    internal static long NewPlayer(ServerRequests requests, string account, string password, int gender, string name)
    {
        SignUp(requests, account, password);
        List<string> created = Replies(done => requests.CreateCharacter(gender, name, done));
        Assert.AreEqual(0, Status(created[0]));
        return JsonText.Read<ProfileListReply>(created[0]).profiles[0].playerId;
    }
}
}

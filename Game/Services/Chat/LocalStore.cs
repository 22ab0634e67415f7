using System;
using System.IO;
using Mono.Data.Sqlite;
using OrvunEngine;

namespace OrvunGame.Chat
{
// The device's store of chat voice messages: one SQLite file in the persistent data folder with one
// table. Each use opens it, does one thing and closes it. Only its reset is built so far.
public class LocalStore
{
    public const string FileName = "LocalStore.db";
    public const string TableName = "voices";
    const string kTable = TableName;
    const string kCreate = "CREATE TABLE IF NOT EXISTS " + kTable +
                           " (voiceId TEXT, sender TEXT, receiver TEXT, data BLOB)";
    const string kReset = "DELETE FROM " + kTable;

    SqliteConnection connection;

    public static string FilePath() { return Path.Combine(Application.persistentDataPath, FileName); }

    // A store that cannot be opened says why and stays closed; its operations then do nothing.
    public LocalStore()
    {
        try
        {
            connection = new SqliteConnection("URI=file:" + FilePath());
            connection.Open();
            Execute(kCreate);
        }
        catch (Exception error)
        {
            Debug.LogWarning("LocalStore: " + FilePath() + " could not be opened: " + error.Message);
            Close();
        }
    }

    public bool IsOpen { get { return connection != null; } }

    // Every stored voice goes.
    public void Reset()
    {
        if (connection != null)
            Execute(kReset);
    }

    public void Close()
    {
        if (connection == null)
            return;
        connection.Dispose();
        connection = null;
    }

    void Execute(string statement)
    {
        using (SqliteCommand command = connection.CreateCommand())
        {
            command.CommandText = statement;
            command.ExecuteNonQuery();
        }
    }
}
}

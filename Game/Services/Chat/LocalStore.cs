using System;
using System.Data;
using System.IO;
using Mono.Data.Sqlite;
using OrvunEngine;

namespace OrvunGame.Chat
{
// The device's store of chat voice messages: one SQLite file in the persistent data folder with one
// table, one row per voice id. Each use opens it, does one thing and closes it. Keys come from the
// server and other players, so every one is bound as a parameter.
public class LocalStore
{
    public const string FileName = "LocalStore.db";
    public const string TableName = "voices";
    const string kConnectionPrefix = "URI=file:";
    static readonly string[] s_Columns = { "voiceId", "sender", "receiver", "data" };
    static readonly string[] s_Types = { "TEXT", "TEXT", "TEXT", "BLOB" };
    const string kCreateHead = "CREATE TABLE IF NOT EXISTS ";
    const string kCreateOpen = " (";
    const string kCreateSeparator = " ";
    const string kCreateListSeparator = ", ";
    // A voice fetched twice replaces its row instead of adding a second one.
    const string kCreateClose = ", UNIQUE (voiceId))";
    const string kClear = "DELETE FROM " + TableName;
    const string kInsert = "INSERT OR REPLACE INTO " + TableName +
                           " (voiceId, sender, receiver, data) VALUES (@key, @sender, @receiver, @data)";
    const string kSelect = "SELECT data FROM " + TableName + " WHERE voiceId = @key";
    const string kDelete = "DELETE FROM " + TableName + " WHERE voiceId = @key";

    SqliteConnection connection;
    SqliteCommand command;
    SqliteDataReader reader;

    public static string FilePath() { return Path.Combine(Application.persistentDataPath, FileName); }

    // A store that cannot be opened says why and stays closed; its operations then find nothing and
    // change nothing.
    public LocalStore()
    {
        try
        {
            Open(kConnectionPrefix + FilePath());
            if (connection != null)
                CreateTable(TableName, s_Columns, s_Types);
        }
        catch (Exception error)
        {
            Debug.LogWarning("LocalStore: the voice table in " + FilePath() + " could not be made: " + error.Message);
            Close();
        }
    }

    public bool IsOpen { get { return connection != null; } }

    public void Open(string connectionString)
    {
        // The runtime's SQLite binding never closes a handle whose open failed, so a folder in the
        // store's place is refused before it is tried.
        if (Directory.Exists(FilePath()))
        {
            Debug.LogWarning("LocalStore: " + FilePath() + " could not be opened: it is a folder");
            return;
        }
        try
        {
            connection = new SqliteConnection(connectionString);
            connection.Open();
        }
        catch (Exception error)
        {
            Debug.LogWarning("LocalStore: " + FilePath() + " could not be opened: " + error.Message);
            Close();
        }
    }

    public void CreateTable(string table, string[] columns, string[] types)
    {
        if (columns.Length != types.Length)
            throw new SqliteException("LocalStore: " + columns.Length + " columns were given " + types.Length + " types");
        var text = new System.Text.StringBuilder(kCreateHead);
        text.Append(table).Append(kCreateOpen).Append(columns[0]).Append(kCreateSeparator).Append(types[0]);
        for (int i = 1; i < columns.Length; ++i)
            text.Append(kCreateListSeparator).Append(columns[i]).Append(kCreateSeparator).Append(types[i]);
        text.Append(kCreateClose);
        Execute(text.ToString());
    }

    public SqliteDataReader Execute(string statement)
    {
        NewCommand(statement);
        reader = command.ExecuteReader();
        return reader;
    }

    // Every stored voice goes.
    public SqliteDataReader ClearCache()
    {
        return connection != null ? Execute(kClear) : null;
    }

    public void Insert(string key, string sender, string receiver, byte[] data)
    {
        if (connection == null)
            return;
        NewCommand(kInsert);
        command.Parameters.Add("@key", DbType.String).Value = key;
        command.Parameters.Add("@sender", DbType.String).Value = sender;
        command.Parameters.Add("@receiver", DbType.String).Value = receiver;
        command.Parameters.Add("@data", DbType.Binary).Value = data;
        command.ExecuteNonQuery();
    }

    // Null when the key was never stored.
    public byte[] ReadData(string key)
    {
        if (connection == null)
            return null;
        NewCommand(kSelect);
        command.Parameters.Add("@key", DbType.String).Value = key;
        reader = command.ExecuteReader();
        if (!reader.Read())
            return null;
        int length = checked((int)reader.GetBytes(0, 0, null, 0, int.MaxValue));
        byte[] data = new byte[length];
        if (length > 0)
            reader.GetBytes(0, 0, data, 0, length);
        return data;
    }

    public SqliteDataReader Delete(string key)
    {
        if (connection == null)
            return null;
        NewCommand(kDelete);
        command.Parameters.Add("@key", DbType.String).Value = key;
        reader = command.ExecuteReader();
        return reader;
    }

    public void Close()
    {
        ReleaseCommand();
        if (connection != null)
            connection.Dispose();
        connection = null;
    }

    // A new statement replaces the last one and its cursor.
    void NewCommand(string statement)
    {
        ReleaseCommand();
        command = connection.CreateCommand();
        command.CommandText = statement;
    }

    void ReleaseCommand()
    {
        if (reader != null)
            reader.Dispose();
        if (command != null)
            command.Dispose();
        reader = null;
        command = null;
    }
}
}

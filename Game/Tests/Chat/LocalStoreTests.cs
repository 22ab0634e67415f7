using System;
using System.IO;
using Mono.Data.Sqlite;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Chat;

namespace OrvunGameTests
{
// The voice store on its real file in the host's persistent data folder.
public class LocalStoreTests
{
    static LocalStore Fresh()
    {
        File.Delete(LocalStore.FilePath());
        return new LocalStore();
    }

    static long Rows(string key)
    {
        using (var connection = new SqliteConnection("URI=file:" + LocalStore.FilePath()))
        {
            connection.Open();
            using (SqliteCommand count = connection.CreateCommand())
            {
                count.CommandText = "SELECT COUNT(*) FROM " + LocalStore.TableName + " WHERE voiceId = @key";
                count.Parameters.AddWithValue("@key", key);
                return (long)count.ExecuteScalar();
            }
        }
    }

    [Test]
    public void StoredVoicesAreReadBackByTheirKeysAcrossStores()
    {
        var cases = new[] {
            new { key = "v1", data = new byte[] { 1, 2, 0, 255 } },
            new { key = "empty", data = new byte[0] },
            new { key = "it's \"quoted\"", data = new byte[] { 7 } },
            new { key = "x' OR '1'='1", data = new byte[] { 9, 9 } },
            new { key = "v1; DROP TABLE voices; --", data = new byte[] { 3 } },
        };
        LocalStore first = Fresh();
        Assert.IsTrue(File.Exists(LocalStore.FilePath()), "the first store makes the file");
        foreach (var c in cases)
            first.Insert(c.key, "Sam", "", c.data);
        first.Close();
        foreach (var c in cases)
        {
            LocalStore store = new LocalStore();
            byte[] read = store.ReadData(c.key);
            store.Close();
            Assert.IsTrue(read != null, c.key + " is found");
            Assert.AreEqual(Convert.ToBase64String(c.data), Convert.ToBase64String(read), c.key);
        }
        LocalStore later = new LocalStore();
        Assert.IsTrue(later.ReadData("v2") == null, "an unknown key");
        Assert.IsTrue(later.ReadData("x") == null, "a key that only a spliced quote would match");
        later.Close();
    }

    [Test]
    public void AVoiceStoredTwiceKeepsOneRowWithTheLatestBytes()
    {
        LocalStore store = Fresh();
        store.Insert("v7", "Sam", "", new byte[] { 1 });
        store.Insert("v7", "Sam", "Me", new byte[] { 2, 3 });
        byte[] read = store.ReadData("v7");
        store.Close();
        Assert.AreEqual(1L, Rows("v7"));
        Assert.AreEqual("AgM=", Convert.ToBase64String(read));
    }

    [Test]
    public void ClearingAndDeletingRemoveTheirRows()
    {
        LocalStore store = Fresh();
        store.Insert("a", "Sam", "", new byte[] { 1 });
        store.Insert("b", "Sam", "", new byte[] { 2 });
        store.Delete("a");
        Assert.IsTrue(store.ReadData("a") == null, "deleted");
        Assert.IsTrue(store.ReadData("b") != null, "the other stays");
        store.ClearCache();
        Assert.IsTrue(store.ReadData("b") == null, "cleared");
        store.Close();
        store.Close();
    }

    [Test]
    public void MismatchedColumnsAreRefusedBeforeAnyStatement()
    {
        LocalStore store = Fresh();
        Assert.Throws<SqliteException>(() => store.CreateTable("other", new[] { "a", "b" }, new[] { "TEXT" }));
        Assert.IsTrue(store.Execute("SELECT name FROM sqlite_master WHERE name = 'other'").Read() == false,
                      "no table was made");
        store.Close();
    }

    [Test]
    public void AStoreThatCannotOpenSaysSoAndFindsNothing()
    {
        string path = LocalStore.FilePath();
        File.Delete(path);
        Directory.CreateDirectory(path);
        try
        {
            Natives.BeginLogCapture();
            LocalStore store = new LocalStore();
            string log = string.Join("\n", Natives.EndLogCapture());
            Assert.IsTrue(!store.IsOpen, "closed");
            Assert.Contains("LocalStore: " + path, log);
            Assert.IsTrue(store.ReadData("v1") == null, "nothing is found");
            store.Insert("v1", "Sam", "", new byte[] { 1 });
            store.Close();
        }
        finally
        {
            Directory.Delete(path);
        }
    }
}
}

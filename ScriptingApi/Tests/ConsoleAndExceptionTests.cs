using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// What scripts write to the class library's console, and the engine's exception classes.
public class ConsoleAndExceptionTests
{
    [Test]
    public void ConsoleWritesReachTheEngineConsoleAsTheyStand()
    {
        List<string> seen = new List<string>();
        Application.SetLogCallback(delegate(string message, string stack, LogType type) { seen.Add(message); });
        Natives.BeginLogCapture();
        Console.Write("count {0}", 3);
        Console.WriteLine("!");
        Console.Out.Write('c');
        OrvunLogWriter.WriteStringToOrvunLog(null);
        OrvunLogWriter.WriteStringToOrvunLog("");
        string[] entries = SceneNatives.CapturedLogEntries();
        Natives.EndLogCapture();
        Application.SetLogCallback(null);

        Assert.AreEqual(0, seen.Count);
        string text = "";
        foreach (string entry in entries)
        {
            Assert.IsTrue(entry.StartsWith("5:"), "plain console text: " + entry);
            text += entry.Substring(2);
        }
        Assert.AreEqual("count 3!" + Environment.NewLine + "c", text);
        Assert.IsTrue(Console.Out.Encoding.WebName == "utf-8", "encoding " + Console.Out.Encoding.WebName);
    }

    [Test]
    public void CharactersBeyondTheBasicPlaneReachTheConsoleWhole()
    {
        Natives.BeginLogCapture();
        Console.WriteLine("a\U0001F600b");
        Console.Write(new char[] { '\uD83C', '\uDFB5' });
        Console.Out.Write('\uD83D');
        Console.Out.Write('\uDC83');
        Console.Out.Write('c');
        string[] entries = SceneNatives.CapturedLogEntries();
        Natives.EndLogCapture();

        string text = "";
        foreach (string entry in entries)
            text += entry.Substring(2);
        Assert.AreEqual("a\U0001F600b" + Environment.NewLine + "\U0001F3B5\U0001F483c", text);
    }

    [Test]
    public void EngineExceptionsCarryTheEngineResultCode()
    {
        const int kEngineResult = unchecked((int)0x80004003);
        Type[] types = { typeof(OrvunException), typeof(OrvunStateException), typeof(OrvunAccessException),
                         typeof(OrvunLookupException) };
        Exception inner = new InvalidOperationException("inner");
        foreach (Type type in types)
        {
            Exception plain = (Exception)Activator.CreateInstance(type);
            Exception told = (Exception)Activator.CreateInstance(type, "told");
            Exception wrapped = (Exception)Activator.CreateInstance(type, "wrapped", inner);
            Assert.IsTrue(plain is SystemException, type.Name + " is a system exception");
            Assert.AreEqual(new OrvunException().Message, plain.Message, type.Name + " default message");
            Assert.AreEqual("told", told.Message, type.Name);
            Assert.IsTrue(wrapped.InnerException == inner, type.Name + " keeps its inner exception");
            foreach (Exception e in new Exception[] { plain, told, wrapped })
                Assert.AreEqual(kEngineResult, e.HResult, type.Name + " result code");
        }
    }
}
}

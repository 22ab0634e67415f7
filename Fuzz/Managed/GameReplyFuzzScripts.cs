using System;
using System.Collections.Generic;
using System.Text;
using OrvunGame.Json;
using OrvunGame.Records;
using OrvunGame.Requests;

namespace GameReplyFuzz
{
// Runs one input through the request layer's result code and the start-up and login reply reads.
// The result code may raise only its format error; the mapper only its JSON error (and the number
// conversions it documents). Anything else is a fault, returned as text for the native side to
// stop on. The features (outcomes) stand in for the coverage the fuzzer cannot see inside managed
// code.
public static class Harness
{
    static readonly List<int> s_Features = new List<int>();
    static string s_Fault;

    public static int[] Run(byte[] data)
    {
        s_Features.Clear();
        s_Fault = null;
        string text = Encoding.UTF8.GetString(data);
        Guard(0, () => ServerRequests.ParseResultCode(text) & 15);
        // JSON null maps to no record, which the game's handlers guard against.
        Guard(1, () => { ServerReply reply = JsonText.Read<ServerReply>(text); return reply == null ? 48 : reply.status & 15; });
        Guard(2, () => {
            LoginReply reply = JsonText.Read<LoginReply>(text);
            return reply == null ? 48 : (reply.sessionNumber & 7) + (reply.sessionText == null ? 0 : 8);
        });
        if (s_Fault != null)
            throw new InvalidOperationException(s_Fault);
        return s_Features.ToArray();
    }

    static void Guard(int place, Func<int> read)
    {
        int outcome;
        try
        {
            outcome = read();
        }
        catch (FormatException)
        {
            outcome = 50;
        }
        catch (JsonError error)
        {
            outcome = 16 + (error.Message.GetHashCode() & 31);
        }
        catch (OverflowException)
        {
            outcome = 51;
        }
        catch (InvalidCastException)
        {
            outcome = 52;
        }
        catch (Exception other)
        {
            if (s_Fault == null)
                s_Fault = "reader " + place + ": " + other;
            outcome = 63;
        }
        s_Features.Add(place * 64 + outcome);
    }
}
}

using System;
using System.Collections.Generic;
using System.Text;
using System.Xml;
using OrvunGame.Rhythm;
using OrvunGame.Tables;

namespace GameStepFileFuzz
{
// Runs one input through the step-file reader and the shot-table reader. Each may raise only the
// XML reader's and the number parser's errors; anything else is a fault, returned as text for the
// native side to stop on. The features (outcomes, counts) stand in for the coverage the fuzzer
// cannot see inside managed code.
public static class Harness
{
    static readonly List<int> s_Features = new List<int>();
    static string s_Fault;

    public static int[] Run(byte[] data)
    {
        s_Features.Clear();
        s_Fault = null;
        string text = Encoding.UTF8.GetString(data);
        Guard(0, () => { var steps = new Dictionary<int, DanceStep>(); Game.ReadSteps(text, steps); return steps.Count; });
        Guard(1, () => { var shots = new List<CameraShot>(); CameraFollower.ReadShots(text, shots); return shots.Count; });
        if (s_Fault != null)
            throw new InvalidOperationException(s_Fault);
        return s_Features.ToArray();
    }

    static void Guard(int place, Func<int> read)
    {
        int outcome;
        try
        {
            outcome = Math.Min(read(), 15);
        }
        catch (XmlException error)
        {
            outcome = 16 + (error.Message.GetHashCode() & 31);
        }
        catch (FormatException)
        {
            outcome = 50;
        }
        catch (OverflowException)
        {
            outcome = 51;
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

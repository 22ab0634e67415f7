using System;
using OrvunEngine;
using OrvunEngine.Testing;

namespace OrvunEngineTests
{
// A script's state through the engine's packer, from a sending view to a receiving one.
public class BitStreamTests
{
    static StatePacker NewPacker(string name, string mode)
    {
        GameObject gameObject = new GameObject(name);
        NetworkView view = gameObject.AddComponent<NetworkView>();
        StatePacker packer = gameObject.AddComponent<StatePacker>();
        packer.mode = mode;
        view.observed = packer;
        view.stateSynchronization = NetworkStateSynchronization.ReliableDeltaCompressed;
        return packer;
    }

    static void Remove(params StatePacker[] packers)
    {
        foreach (StatePacker packer in packers)
            OrvunEngine.Object.DestroyImmediate(packer.gameObject);
        NetworkNatives.ForgetStates();
    }

    [Test]
    public void EveryKindOfValueArrivesAsItWasSent()
    {
        StatePacker sender = NewPacker("Sender", "all");
        StatePacker receiver = NewPacker("Receiver", "all");
        sender.flag = true;
        sender.number = 5;
        sender.small = -7;
        sender.letter = 'é';
        sender.amount = 2.5f;
        sender.place = new Vector3(1, 2, 3);
        sender.turn = new Quaternion(0, 0.6f, 0, 0.8f);
        sender.player = new NetworkPlayer();
        sender.id = NetworkNatives.MakeViewID(3, 44, 1);
        sender.text = "hé there";
        receiver.player = NetworkPlayer.unassigned;
        Assert.IsTrue(NetworkNatives.WriteState(sender.GetComponent<NetworkView>()) > 0, "the first pass sends");
        Assert.IsTrue(!sender.wasReading, "the owner writes");
        NetworkNatives.ReadState(receiver.GetComponent<NetworkView>());
        Assert.IsTrue(receiver.wasReading, "the other reads");
        Assert.IsTrue(receiver.flag, "true round trips");
        Assert.AreEqual(5, receiver.number);
        Assert.AreEqual((short)-7, receiver.small);
        Assert.AreEqual('é', receiver.letter);
        Assert.AreEqual(2.5f, receiver.amount);
        Assert.AreEqual(new Vector3(1, 2, 3), receiver.place);
        Assert.AreEqual(0.6f, receiver.turn.y);
        Assert.AreEqual(0.8f, receiver.turn.w);
        Assert.IsTrue(receiver.player == new NetworkPlayer(), "the player's index");
        Assert.IsTrue(receiver.id == sender.id, "the view ID: " + receiver.id);
        Assert.AreEqual("hé there", receiver.text);
        Remove(sender, receiver);
    }

    [Test]
    public void AFloatChangedByTheToleranceIsResentAndByLessIsNot()
    {
        StatePacker sender = NewPacker("Sender", "float");
        NetworkView view = sender.GetComponent<NetworkView>();
        sender.amount = 1.0f;
        Assert.AreEqual(1 + 32, NetworkNatives.WriteState(view), "change bit and value");
        Assert.AreEqual(-1, NetworkNatives.WriteState(view), "unchanged: nothing to send");
        sender.amount = 1.0f + 0.000009f;
        Assert.AreEqual(-1, NetworkNatives.WriteState(view), "less than the tolerance");
        sender.amount = 1.0f + 0.00001f;
        Assert.AreEqual(1 + 32, NetworkNatives.WriteState(view), "at the tolerance");
        Remove(sender);
    }

    [Test]
    public void AVectorWithOnlyXChangedCostsXAndThreeBits()
    {
        StatePacker sender = NewPacker("Sender", "vector");
        StatePacker receiver = NewPacker("Receiver", "vector");
        NetworkView view = sender.GetComponent<NetworkView>();
        sender.place = new Vector3(1, 2, 3);
        Assert.AreEqual(3 * 33, NetworkNatives.WriteState(view), "the first pass sends all three");
        NetworkNatives.ReadState(receiver.GetComponent<NetworkView>());
        sender.place = new Vector3(4, 2, 3);
        Assert.AreEqual(32 + 3, NetworkNatives.WriteState(view), "x and three change bits");
        NetworkNatives.ReadState(receiver.GetComponent<NetworkView>());
        Assert.AreEqual(new Vector3(4, 2, 3), receiver.place, "y and z kept from the last state");
        Remove(sender, receiver);
    }

    [Test]
    public void ACharacterGoesAsOneByteAndAWideOneAsAQuestionMarkReportedOnce()
    {
        StatePacker sender = NewPacker("Sender", "letters");
        StatePacker receiver = NewPacker("Receiver", "letters");
        sender.letter = '\u0416';
        receiver.letter = '\u0400';
        Natives.BeginLogCapture();
        NetworkNatives.WriteState(sender.GetComponent<NetworkView>());
        string[] messages = Natives.EndLogCapture();
        Assert.AreEqual(1, messages.Length, "one error for the stream's two wide characters: " +
                                                string.Join(" | ", messages));
        Assert.Contains("U+0416", messages[0]);
        Assert.AreEqual('\u0416', sender.letter, "the script's own value is kept");
        NetworkNatives.ReadState(receiver.GetComponent<NetworkView>());
        Assert.AreEqual('\u043F', receiver.letter, "the byte read replaces the low byte only");
        Remove(sender, receiver);
    }

    [Test]
    public void AStreamKeptPastItsCallRaises()
    {
        StatePacker sender = NewPacker("Sender", "float");
        NetworkNatives.WriteState(sender.GetComponent<NetworkView>());
        BitStream kept = StatePacker.kept;
        Assert.IsTrue(kept != null, "the script was called");
        int raised = 0;
        float value = 1;
        bool flag = true;
        Action[] uses = { () => kept.Serialize(ref value), () => kept.Serialize(ref flag),
                          () => { bool reading = kept.isReading; }, () => { bool writing = kept.isWriting; } };
        foreach (Action use in uses)
        {
            try
            {
                use();
            }
            catch (NullReferenceException)
            {
                ++raised;
            }
        }
        Assert.AreEqual(uses.Length, raised, "every member raises");
        Remove(sender);
    }
}
}

using System;
using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Rhythm;

namespace OrvunGameTests
{
// The follower's shot sequence under the frames' virtual clock (the host's game time steps
// 0.02 s a frame), on a rig put together in place of the rig prefab: a main camera and an
// animated shot camera.
public class CameraFollowerTests
{
    const float kFrame = 0.02f;

    sealed class Rig : IDisposable
    {
        public readonly CameraFollower follower;
        public readonly Camera shot;
        public readonly GameObject target = new GameObject("target");
        public readonly GameObject from = new GameObject("from");
        public readonly GameObject focus = new GameObject(CameraFollower.FollowerName);

        public Rig()
        {
            GameObject holder = new GameObject("follower");
            follower = holder.AddComponent<CameraFollower>();
            Assert.IsTrue(follower.follower == focus, "the focus object found when it woke");
            GameObject shotCamera = new GameObject("shot");
            shot = shotCamera.AddComponent<Camera>();
            shotCamera.AddComponent<Animation>();
            follower.shotCamera = shotCamera;
            follower.mainCamera = new GameObject("main");
            follower.mainCamera.AddComponent<Camera>();
            focus.transform.position = new Vector3(0f, 4f, 0f);
        }

        public void Dispose()
        {
            foreach (GameObject go in new[] { follower.gameObject, follower.shotCamera, follower.mainCamera, target, from, focus })
                OrvunEngine.Object.DestroyImmediate(go);
        }
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            SceneNatives.RunFrame(kFrame, 0);
    }

    [Test]
    public void NoShotStartsInTheStartDelayAndAThreeSecondShotRunsThreeSeconds()
    {
        using (Rig rig = new Rig())
        {
            rig.follower.startDelay = 2.0f;
            rig.follower.AddShot(5, "Sweep", 3.0f);
            rig.shot.depth = 3f;
            rig.follower.Follow(rig.from, rig.target);
            Assert.IsTrue(rig.follower.started, "started");
            int frames = 0;
            while (rig.follower.GetShotId() != 5 && frames < 200)
            {
                Frames(1);
                ++frames;
                if (frames * kFrame <= 2.0f)
                    Assert.AreEqual(3f, rig.shot.depth, "the camera untouched in the delay");
            }
            Assert.AreNear(2.0f + 2 * kFrame, frames * kFrame, 1.5f * kFrame, "taken when the delay is over");
            Assert.AreEqual(0, rig.follower.GetShots().Count, "taken from the list");
            Assert.AreEqual("Sweep", rig.follower.GetClipName());
            Assert.AreEqual(1, rig.follower.GetShotCount(), "one shot pending when it began");
            int inFront = 0;
            while (inFront < 200)
            {
                Frames(1);
                if (rig.shot.depth != 10f)
                    break;
                ++inFront;
            }
            Assert.AreNear(3.0f, inFront * kFrame, 1.5f * kFrame, "in front for the shot's 3 s");
            Assert.AreEqual(0f, rig.shot.depth, "steps back when the shot is over");
            Assert.AreEqual("Sweep", rig.follower.GetClipName(), "the last clip stays current");
        }
    }

    [Test]
    public void RestartWhileStartedClearsTheShotsAndReloadsTheTable()
    {
        using (Rig rig = new Rig())
        {
            rig.follower.startDelay = -1f;
            rig.follower.AddShot(1, "A", 1.0f);
            rig.follower.AddShot(2, "B", 1.0f);
            rig.follower.Follow(rig.from, rig.target);
            Frames(1);
            Assert.AreEqual(1, rig.follower.GetShotId(), "no delay: the first frame takes the first shot");
            rig.follower.Restart();
            Assert.AreEqual(0, rig.follower.GetShots().Count, "no shot table among the test's resources");
            Assert.AreEqual("", rig.follower.GetClipName());
            Assert.AreEqual(0f, rig.follower.GetShotTimer());
            rig.follower.AddShot(9, "C", 2.0f);
            Frames(1);
            Assert.AreEqual(9, rig.follower.GetShotId(), "the next frame takes the first shot");
            Assert.IsTrue(rig.follower.started, "still started");
        }
    }

    // The stage's rig from the game's resources: both cameras found by their tags in the rig, and
    // the shot camera in front only while the shot table's clip shots run.
    [Test]
    public void TheGameRigsTaggedCamerasAreFoundAndTheShotCameraFrontsOnlyTheTablesClipShots()
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
        GameObject focus = new GameObject(CameraFollower.FollowerName);
        GameObject from = new GameObject("from");
        CameraFollower follower = new GameObject("follower").AddComponent<CameraFollower>();
        try
        {
            Assert.IsTrue(follower.rig != null, "the rig made from its prefab");
            Assert.IsTrue(follower.mainCamera != null && follower.shotCamera != null, "both cameras found");
            Assert.IsTrue(follower.mainCamera.CompareTag(CameraFollower.MainCameraTag), "the main camera by its tag");
            Assert.IsTrue(follower.shotCamera.CompareTag(CameraFollower.ShotCameraTag), "the shot camera by its tag");
            foreach (GameObject camera in new[] { follower.mainCamera, follower.shotCamera })
                Assert.IsTrue(camera.transform.parent == follower.rig.transform && camera.GetComponent<Camera>() != null,
                              camera.name + " is a camera of the rig");
            Animation clips = follower.shotCamera.GetComponent<Animation>();
            // When each shot of the table begins and ends, from the follower's first frame on.
            var fronted = new List<float[]>();
            float at = 0f;
            foreach (CameraShot shot in follower.GetShots())
            {
                if (shot.clipName != CameraFollower.NoShotClip)
                {
                    Assert.IsTrue(clips != null && clips.GetClip(shot.clipName) != null, "the rig has the clip " + shot.clipName);
                    fronted.Add(new[] { at, at + shot.duration });
                }
                at += shot.duration;
            }
            Assert.IsTrue(fronted.Count > 0 && at > fronted[fronted.Count - 1][1], "the table has a clip shot and ends without one");
            from.transform.position = new Vector3(-1.5f, -1f, 2f);
            follower.Follow(from, new GameObject("target"));
            Assert.AreEqual(from.transform.position, follower.rig.transform.position, "the rig moved to where it follows from");
            Camera shotView = follower.shotCamera.GetComponent<Camera>();
            // The delay's frame and the frame that takes the first shot come before the table's time;
            // each shot's timer may run a frame over its time as the frames' float steps add up.
            const float kEdge = 3.5f * kFrame;
            Frames(2);
            int frames = (int)(at / kFrame) + 20;
            var mismatches = new List<string>();
            for (int frame = 1; frame <= frames; ++frame)
            {
                Frames(1);
                float time = frame * kFrame;
                bool inFront = false, nearEdge = false;
                foreach (float[] shot in fronted)
                {
                    inFront |= time > shot[0] && time <= shot[1];
                    nearEdge |= Math.Abs(time - shot[0]) <= kEdge || Math.Abs(time - shot[1]) <= kEdge;
                }
                if (!nearEdge && (shotView.depth == 10f) != inFront)
                    mismatches.Add(time + " s: depth " + shotView.depth);
            }
            Assert.AreEqual(0, mismatches.Count, string.Join("; ", mismatches.ToArray()));
            Assert.AreEqual(0f, shotView.depth, "back once the table is done");
        }
        finally
        {
            GameObject rig = follower.rig;
            OrvunEngine.Object.DestroyImmediate(follower.gameObject);
            Frames(1);
            Assert.IsTrue(rig == null, "the rig goes with its follower");
            OrvunEngine.Object.DestroyImmediate(focus);
            OrvunEngine.Object.DestroyImmediate(from);
        }
    }

    // A song danced again replaces the follower in one frame: the new one has cameras of its own
    // rig, though the old rig is still there until the frame ends.
    [Test]
    public void AFollowerMadeWhileTheOldOneIsBeingDestroyedTakesTheCamerasOfItsOwnRig()
    {
        Assert.IsTrue(PopupNatives.UseGameResources(), "the game bundle's resources are read");
        CameraFollower first = new GameObject("first").AddComponent<CameraFollower>();
        GameObject oldRig = first.rig;
        OrvunEngine.Object.Destroy(first.gameObject);
        CameraFollower second = new GameObject("second").AddComponent<CameraFollower>();
        Assert.IsTrue(oldRig != null && second.rig != oldRig, "a rig of its own");
        Assert.IsTrue(second.mainCamera.transform.parent == second.rig.transform, "its main camera");
        Assert.IsTrue(second.shotCamera.transform.parent == second.rig.transform, "its shot camera");
        Frames(1);
        Assert.IsTrue(oldRig == null, "the old rig gone with the old follower");
        Assert.IsTrue(second.shotCamera != null && second.mainCamera != null, "the new cameras stay");
        OrvunEngine.Object.DestroyImmediate(second.gameObject);
    }

    [Test]
    public void TheFocusFollowsTheTargetInThePlaneAndStopFreezesTheShots()
    {
        using (Rig rig = new Rig())
        {
            rig.from.transform.position = new Vector3(1f, 2f, 3f);
            rig.follower.AddShot(1, "A", 1.0f);
            rig.follower.Follow(rig.from, rig.target);
            rig.follower.Stop();
            Assert.AreEqual(10f, rig.follower.mainCamera.GetComponent<Camera>().depth, "the main camera in front");
            rig.target.transform.position = new Vector3(5f, 9f, -2f);
            Frames(3);
            Vector3 at = rig.focus.transform.position;
            Assert.AreEqual(5f, at.x);
            Assert.AreEqual(4f, at.y, "height kept");
            Assert.AreEqual(-2f, at.z);
            Assert.AreEqual(1, rig.follower.GetShots().Count, "stopped: no shot taken");
        }
    }
}
}

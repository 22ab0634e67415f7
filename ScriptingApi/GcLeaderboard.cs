using System;
using System.Runtime.CompilerServices;
using OrvunEngine.SocialPlatforms.Impl;

namespace OrvunEngine.SocialPlatforms.GameCenter
{
// One leaderboard load of the native side, filled into its record by name when the scores arrive.
public class GcLeaderboard
{
    // The native request; written by the native side only.
#pragma warning disable 169
    IntPtr internalLeaderboard;
#pragma warning restore 169
    Leaderboard genericLeaderboard;

    internal GcLeaderboard(Leaderboard board)
    {
        genericLeaderboard = board;
    }

    ~GcLeaderboard()
    {
        Dispose();
    }

    internal bool Contains(Leaderboard board)
    {
        return ReferenceEquals(genericLeaderboard, board);
    }

    internal void SetScores(GcScoreData[] scoreDatas)
    {
        if (genericLeaderboard == null)
            return;
        Score[] scores = new Score[scoreDatas.Length];
        for (int i = 0; i < scoreDatas.Length; ++i)
            scores[i] = scoreDatas[i].ToScore();
        genericLeaderboard.SetScores(scores);
    }

    internal void SetLocalScore(GcScoreData scoreData)
    {
        if (genericLeaderboard != null)
            genericLeaderboard.SetLocalUserScore(scoreData.ToScore());
    }

    internal void SetMaxRange(uint maxRange)
    {
        if (genericLeaderboard != null)
            genericLeaderboard.SetMaxRange(maxRange);
    }

    internal void SetTitle(string title)
    {
        if (genericLeaderboard != null)
            genericLeaderboard.SetTitle(title);
    }

    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);
    [MethodImpl(MethodImplOptions.InternalCall)]
    internal extern bool Loading();
    [MethodImpl(MethodImplOptions.InternalCall)]
    public extern void Dispose();
}
}

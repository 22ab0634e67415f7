using System;

namespace OrvunGame.Rhythm
{
// A robot's made-up round. Its skill, drawn once a song, is the share it scores of the points the
// song has offered so far, less up to a tenth by chance, and it never loses points. The player's
// judgements play no part: the strongest skill stays under a perfect dance, which beats every
// robot, and an ordinary dance beats the weaker ones.
public class RobotSkill
{
    public const float Weakest = 0.4f;
    public const float Strongest = 0.92f;
    public const float Luck = 0.1f;

    public readonly float skill;

    public RobotSkill(float skill) { this.skill = skill; }

    public static RobotSkill Draw() { return new RobotSkill(OrvunEngine.Random.Range(Weakest, Strongest)); }

    public int Score(int previous, int offered)
    {
        float luck = 1f - OrvunEngine.Random.Range(0f, Luck);
        return Math.Max(previous, (int)(skill * luck * offered));
    }
}
}

namespace OrvunGame.Dancers
{
// A dancer's gender, read and written as a flag by some screens and as 0 or 1 by others.
public struct DancerGender
{
    readonly bool second;

    DancerGender(bool second) { this.second = second; }

    public static implicit operator DancerGender(bool second) { return new DancerGender(second); }
    public static implicit operator DancerGender(byte value) { return new DancerGender(value != 0); }
    public static implicit operator bool(DancerGender gender) { return gender.second; }
    public static implicit operator byte(DancerGender gender) { return gender.second ? (byte)1 : (byte)0; }

    // The digit that names the gender's body bundle.
    public override string ToString() { return second ? "1" : "0"; }
}
}

namespace OrvunGame.Json
{
// Token codes past the last UTF-16 code unit, so that a token is either a character or one of these.
public enum JsonGrammarSymbol
{
    NoSymbol = 65536,
    Number = 65537,
    TrueLiteral = 65538,
    FalseLiteral = 65539,
    NullLiteral = 65540,
    StringChars = 65541,
    SingleChar = 65542,
    Document = 65543,
    ObjectRule = 65544,
    ObjectTail = 65545,
    MemberRule = 65546,
    MemberTail = 65547,
    ArrayRule = 65548,
    ArrayTail = 65549,
    ValueRule = 65550,
    ValueTail = 65551,
    StringRule = 65552,
    EndMark = 65553,
    Empty = 65554,
}
}

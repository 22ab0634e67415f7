namespace OrvunGame.Json
{
// What a lexer state handler reads and sets.
public class FsmContext
{
    public bool TokenReady;
    public int NextState;
    public JsonLexer Lexer;
    public int ReturnState;
}
}

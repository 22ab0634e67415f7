namespace OrvunGame.Json
{
public delegate object ImporterFunc(object input);

public delegate TValue ImporterFunc<TJson, TValue>(TJson input);
}

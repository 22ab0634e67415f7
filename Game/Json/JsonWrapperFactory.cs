namespace OrvunGame.Json
{
public delegate IJsonWrapper JsonWrapperFactory();
}

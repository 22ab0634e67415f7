namespace ScriptingTests
{
// One class of each kind the class queries tell apart.
public abstract class KindAbstract {}
public interface IKind {}
public class KindConcrete : KindAbstract, IKind {}
public class KindGeneric<T>
{
    public T value;
    public static U Pass<U>(U value) { return value; }
}
}

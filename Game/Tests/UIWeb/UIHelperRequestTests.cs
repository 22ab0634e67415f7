using System;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;

namespace OrvunGameTests
{
// The toolkit's requests against the web host's loopback server, whose "/form" answers "ok".
public class UIHelperRequestTests
{
    static void Finish(WWW www)
    {
        DateTime deadline = DateTime.Now.AddSeconds(20);
        while (!www.isDone && DateTime.Now < deadline)
            WebNatives.NextTurn();
        Assert.IsTrue(www.isDone, "the request finished");
    }

    [Test]
    public void ARequestBringsTheServersReply()
    {
        WWW www = UIHelper.RequestUrl(WebNatives.Url("/form"));
        Assert.IsTrue(www != null, "a request");
        Finish(www);
        Assert.AreEqual(null, www.error);
        Assert.AreEqual("ok", www.bodyText);
        Assert.AreEqual(1, WebNatives.CountRequests("/form"));
    }

    [Test]
    public void AFormIsPostedAndNoFormIsAPlainRequest()
    {
        WWWPostForm form = new WWWPostForm();
        form.AddTextField("player", "ada");
        WWW posted = UIHelper.RequestUrl(WebNatives.Url("/form"), form);
        Finish(posted);
        Assert.AreEqual("ok", posted.bodyText);
        Assert.Contains("player", WebNatives.LastRequest("/form", "Content-Type"));
        WWW plain = UIHelper.RequestUrl(WebNatives.Url("/form"), null);
        Finish(plain);
        Assert.AreEqual("ok", plain.bodyText);
        Assert.AreEqual(2, WebNatives.CountRequests("/form"));
    }

    [Test]
    public void AnErrorStatusAndARefusedConnectionEndWithTheirError()
    {
        WWW missing = UIHelper.RequestUrl(WebNatives.Url("/status/404"));
        Finish(missing);
        Assert.AreEqual("404 Not Found", missing.error);
        // Port 1 on the loopback has no server: the connection is refused.
        WWW refused = UIHelper.RequestUrl("http://127.0.0.1:1/nothing");
        Assert.IsTrue(refused != null, "a request all the same");
        Finish(refused);
        Assert.IsTrue(!string.IsNullOrEmpty(refused.error), "an error: " + refused.error);
    }
}
}

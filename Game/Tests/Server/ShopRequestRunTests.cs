using System.Collections.Generic;
using OrvunEngine;
using OrvunEngine.Testing;
using OrvunEngineTests;
using OrvunGame.Popups;
using OrvunGame.Records;
using OrvunGame.Requests;
using OrvunGame.Shop;
using OrvunGame.Text;

namespace OrvunGameTests
{
// A shop's order against the real game server, with the host's alerts and the game's own alert.
public class ShopRequestRunTests
{
    [Test]
    public void ARefusedOrderIsToldOnceByTheRequestLayer()
    {
        using (var server = new ServerRequestRunTests.GameServer(600))
        {
            ServerRequests requests = ServerRequestRunTests.NewRoot(server.address);
            long me = ServerRequestRunTests.NewPlayer(requests, "buyer41", "buyer-pass-41", 0, "Mira");
            AlertPopup shopAlert = new GameObject(PopupUtil.AlertName).AddComponent<AlertPopup>();
            // The panel's own start binds its prefab's buttons: only its reply is wanted here.
            GameObject holder = new GameObject("Offers");
            holder.SetActive(false);
            OfferPanel offers = holder.AddComponent<OfferPanel>();
            try
            {
                // A new player holds too little of the second balance for the largest offer.
                List<string> replies = ServerRequestRunTests.Replies(done => requests.BuyOffer(me, 1024, reply => {
                    offers.OnOfferReply(reply);
                    done(reply);
                }));
                Assert.AreEqual(1, replies.Count);
                Assert.AreEqual(22, JsonText.Read<ServerReply>(replies[0]).status);
                Assert.Contains(LocalizedText.GetText(22), WebNatives.OldestAlert());
                WebNatives.TouchAlertButton(0);
                Assert.AreEqual("none", WebNatives.OldestAlert(), "one alert");
                Assert.IsTrue(string.IsNullOrEmpty(shopAlert.message), "and no notice of the shop's own: " + shopAlert.message);
            }
            finally
            {
                OrvunEngine.Object.DestroyImmediate(holder);
                OrvunEngine.Object.DestroyImmediate(shopAlert.gameObject);
            }
        }
    }
}
}

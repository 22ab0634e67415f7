using System;
using System.Collections;
using System.Collections.Generic;
using OrvunEngine;
using OrvunGame.Access;
using OrvunGame.Bundles;
using OrvunGame.Effects;
using OrvunGame.Items;
using OrvunGame.Records;
using OrvunGame.Tables;

namespace OrvunGame.Dancers
{
// One dancer: the profile values the screens show, and the built character: a body by gender, its
// clips, worn items re-bound to the body's bones, attached accessories and effects, the appearance
// sequence and a follower kept under the character.
public class AvatarModel : MonoBehaviour
{
    const float kAppearanceSeconds = 1f;
    static readonly Vector3 kAccessoryScale = new Vector3(0.8f, 0.8f, 0.8f);
    static readonly Vector3 kColliderCenter = new Vector3(-0.01f, 1.15f, 0f);
    const float kColliderRadius = 0.42f;
    const float kColliderHeight = 2.54f;

    public readonly List<GameObject> parts = new List<GameObject>();
    GameObject built;
    public GameObject follower;
    public Transform anchor;
    public GameObject accessory;
    public readonly List<Transform> bones = new List<Transform>();

    // What the appearance sequence changed, so that its end, however it comes, can undo it.
    GameObject appearanceCopy;
    readonly List<Renderer> hiddenRenderers = new List<Renderer>();

    public GameObject model { get { return built; } }

    public DancerGender gender { get; set; }
    // The player's name; the object's own name is the user id.
    public string displayName { get; set; }
    public long userId { get; set; }
    public short level { get; set; }
    public int number1 { get; set; }
    public int number2 { get; set; }
    public int number3 { get; set; }
    public int number4 { get; set; }
    public int number5 { get; set; }
    public short number6 { get; set; }
    public int number7 { get; set; }
    // 0 to 2: the badge and the stage's idle.
    public int kind { get; set; }
    // The saved outfit, worn when the body is built: ids joined by "|".
    public string equipment { get; set; }
    public string note { get; set; }
    public int number8 { get; set; }
    public string text3 { get; set; }
    // What is worn now, tried-on items included: ids joined by "|".
    public string worn { get; set; }
    // 99999 is the practice song.
    public int songId { get; set; }
    public int number9 { get; set; }
    public bool generated { get; set; }
    public int score { get; set; }
    public int number10 { get; set; }
    public int number11 { get; set; }
    public string text5 { get; set; }
    public int number12 { get; set; }
    public int number13 { get; set; }
    public bool appearing { get; set; }

    // The same values under the lobby screens' names.
    public string outfit { get { return equipment; } set { equipment = value; } }
    public string workingOutfit { get { return worn; } set { worn = value; } }
    public bool effectBusy { get { return appearing; } set { appearing = value; } }
    public int firstBalance { get { return number3; } set { number3 = value; } }
    public int secondBalance { get { return number4; } set { number4 = value; } }
    public int playCount { get { return number5; } set { number5 = value; } }
    public int membership { get { return kind; } set { kind = value; } }
    public GameObject equipObject { get { return accessory; } set { accessory = value; } }

    public int levelProgress { get; set; }
    public int levelProgressGoal { get; set; }
    public int statOne { get; set; }
    public int statTwo { get; set; }
    public int channelOneCount { get; set; }
    public int channelTwoCount { get; set; }
    // Item id (int1) and seconds left (int2, negative: for good).
    public List<PairEntry> ownedItems = new List<PairEntry>();
    public string headIcon = "";
    public string signature = "";
    public string profileText = "";
    // The room slot, 1 to 4.
    public int slot { get; set; }
    public int readyFlag { get; set; }
    // Set for the made-up opponents of a robot match.
    public bool robot { get; set; }

    // Always true: a failed build is logged and leaves what it got to.
    public bool BuildAt(Vector3 position, string danceName)
    {
        try
        {
            BuildBody(danceName);
            LoadAnimation(DancerNames.IdleClip(gender));
            LoadAnimation(DancerNames.AppearanceClip);
            LoadAnimation(danceName);
            WearList(equipment);
            SetPosition(position);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
        return true;
    }

    // The same for the preview screens: no dance clips, a scale and a rotation of its own.
    public bool BuildPreviewAt(Vector3 position, Vector3 scale, Vector3 eulerAngles)
    {
        try
        {
            BuildBody("preview");
            SetLocalScale(scale);
            SetLocalEulerAngles(eulerAngles);
            LoadAnimation(DancerNames.IdleClip(gender));
            WearList(equipment);
            CollectBones();
            SetPosition(position);
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
        return true;
    }

    public bool Build(Vector3 position, Vector3 scale, Vector3 eulerAngles) { return BuildPreviewAt(position, scale, eulerAngles); }

    // A copy of the gender's body under this dancer in place of any earlier one.
    void BuildBody(string buildName)
    {
        if (built != null)
            DestroyModel();
        BundleLoader loader = PanelAccess.GetBundleLoader();
        string bodyName = ContentUrls.NumberedBundleUrl(gender.ToString());
        if (!loader.IsLoaded(bodyName))
            throw new NullReferenceException("The body bundle " + bodyName + " is not loaded");
        OrvunEngine.Object body = loader.GetMainAsset(bodyName);
        if (body == null)
            throw new NullReferenceException(gender.ToString());
        built = body is GameObject ? Instantiate(body) as GameObject : null;
        if (built == null)
            throw new NullReferenceException(buildName);
        CollectBones();
        built.transform.parent = transform;
    }

    void CollectBones()
    {
        bones.Clear();
        foreach (Transform part in built.GetComponentsInSubtree<Transform>(true))
            if (part.name.Contains(DancerNames.BoneMarker))
                bones.Add(part);
    }

    void DestroyModel()
    {
        bones.Clear();
        parts.Clear();
        built.transform.parent = null;
        OrvunEngine.Object.Destroy(built);
        built = null;
    }

    // Keeps the component; the next build starts from nothing.
    public void Destroy()
    {
        if (built != null)
            DestroyModel();
        if (accessory != null)
        {
            OrvunEngine.Object.Destroy(accessory);
            accessory = null;
        }
        if (follower != null)
        {
            OrvunEngine.Object.Destroy(follower);
            follower = null;
        }
    }

    public void SetPosition(Vector3 position)
    {
        if (built != null)
            built.transform.position = position;
    }

    public void SetLocalScale(Vector3 scale)
    {
        if (built != null)
            built.transform.localScale = scale;
    }

    public void SetLocalEulerAngles(Vector3 eulerAngles)
    {
        if (built != null)
            built.transform.localEulerAngles = eulerAngles;
    }

    public void SetRotation(Vector3 eulerAngles) { SetLocalEulerAngles(eulerAngles); }

    public void SetVisible(bool visible)
    {
        if (built == null)
            throw new NullReferenceException("The dancer " + userId + " has no character to show");
        built.SetActive(visible);
        if (visible)
            PlayIdle();
    }

    public bool HasModel() { return built != null; }

    // The capsule the screens' rays pick the dancer by, on a kinematic body.
    public void SetupCollider()
    {
        if (built == null)
            return;
        built.AddComponent<CapsuleCollider>();
        CapsuleCollider capsule = built.GetComponent<CapsuleCollider>();
        if (capsule != null)
        {
            capsule.center = kColliderCenter;
            capsule.radius = kColliderRadius;
            capsule.height = kColliderHeight;
        }
        built.AddComponent<Rigidbody>().isKinematic = true;
    }

    public void AddCollider() { SetupCollider(); }

    // The clip of that name from its named bundle, added to the character stopped. Logged on failure.
    public void LoadAnimation(string clipName)
    {
        try
        {
            GameObject holder = PanelAccess.GetBundleLoader().GetMainAsset(ContentUrls.NamedBundleUrl(clipName)) as GameObject;
            if (holder == null || holder.animation == null)
                throw new NullReferenceException("The clip bundle of " + clipName + " holds no animation");
            AnimationClip clip = holder.animation.GetClip(clipName);
            if (clip == null)
                throw new NullReferenceException("The clip bundle of " + clipName + " has no clip of that name");
            Animation animation = Animated();
            animation.AddClip(clip, clipName);
            animation.Stop();
        }
        catch (Exception error)
        {
            Debug.LogException(error);
        }
    }

    Animation Animated()
    {
        if (built == null)
            throw new NullReferenceException("The dancer " + userId + " has no character to animate");
        Animation animation = built.animation;
        if (animation == null)
            throw new NullReferenceException("The character of dancer " + userId + " has no animation");
        return animation;
    }

    public void PlayAnimation(string clipName) { Animated().CrossFade(clipName); }
    public void PlayIdle() { PlayAnimation(DancerNames.IdleClip(gender)); }

    static EquipItemTable EquipTable()
    {
        EquipItemTable table = PanelAccess.GetEquipItemTable();
        if (table == null)
            throw new NullReferenceException(typeof(EquipItemTable).Name);
        return table;
    }

    // Always true.
    public bool WearList(string ids)
    {
        EquipItemTable table = EquipTable();
        foreach (int id in XmlRows.Ids(ids))
            WearItem(table.GetItem(id));
        PlayIdle();
        return true;
    }

    public bool AcceptOutfit(string ids) { return WearList(ids); }

    // Always true. A set wears its members first; a whole-body item takes off a worn set.
    public bool Equip(int id)
    {
        EquipItemTable table = EquipTable();
        EquipItem item = table.GetItem(id);
        if (item.type != EquipItem.AccessoryType)
        {
            if (!string.IsNullOrEmpty(item.memberIds))
            {
                foreach (int member in XmlRows.Ids(item.memberIds))
                    WearItem(table.GetItem(member));
            }
            else if (EquipItem.IsWholeBody(item.type))
            {
                foreach (string wornId in WornIds())
                {
                    EquipItem wornItem = FindItem(table, wornId);
                    if (wornItem != null && !string.IsNullOrEmpty(wornItem.memberIds))
                    {
                        WearDefaults();
                        break;
                    }
                }
            }
        }
        WearItem(item);
        return true;
    }

    public bool WearItem(int id) { return WearItem(EquipTable().GetItem(id)); }

    // Always true. A worn mesh replaces the body's part of its name, re-bound to the body's bones;
    // an accessory hangs on its part. Either way `worn` holds it in its slot's place, or at the
    // end when nothing of its slot was worn.
    public bool WearItem(EquipItem item)
    {
        if (item.type != EquipItem.AccessoryType)
            WearMesh(item);
        else if (AttachAccessory(item) && !WearsSlotOf(item))
            worn = string.IsNullOrEmpty(worn) ? item.id.ToString() : worn + "|" + item.id;
        PutInWorn(item);
        return true;
    }

    void WearMesh(EquipItem item)
    {
        AssetBundle bundle = PanelAccess.GetBundleLoader().GetBundle(ContentUrls.EquipBundleUrl(item.assetName));
        GameObject prefab = bundle.Load(item.assetName.Split('_')[1], typeof(GameObject)) as GameObject;
        if (prefab == null)
            throw new NullReferenceException("The bundle " + item.assetName + " has no prefab of its name");
        if (prefab.GetComponentsInSubtree<SkinnedMeshRenderer>(true).Length == 0)
            return;
        string partName = item.assetName.Split('-')[0];
        foreach (Transform old in built.GetComponentsInSubtree<Transform>(true))
            if (old != null && old.name == partName)
            {
                parts.Remove(old.gameObject);
                old.parent = null;
                OrvunEngine.Object.Destroy(old.gameObject);
            }
        GameObject instance = Instantiate(prefab) as GameObject;
        if (instance == null)
            throw new NullReferenceException(item.assetName);
        instance.name = partName;
        instance.transform.parent = built.transform;
        parts.Add(instance);

        BoneNameList names = bundle.Load(AssetNames.AssetList, typeof(BoneNameList)) as BoneNameList;
        if (names == null)
            throw new NullReferenceException("The bundle " + item.assetName + " has no bone list");
        Transform[] candidates = GetComponentsInSubtree<Transform>(true);
        List<Transform> found = new List<Transform>();
        foreach (string boneName in names.names)
        {
            Transform bone = Array.Find(candidates, candidate => candidate.name == boneName);
            if (bone != null)
                found.Add(bone);
        }
        SkinnedMeshRenderer skin = instance.GetComponentsInSubtree<SkinnedMeshRenderer>(true)[0];
        skin.sharedMesh = skin.sharedMesh;
        skin.bones = found.ToArray();
        skin.sharedMaterials = skin.sharedMaterials;
    }

    // The item's id takes the place of every worn id of its slot; without one it is added.
    void PutInWorn(EquipItem item)
    {
        EquipItemTable table = EquipTable();
        List<string> ids = WornIds();
        bool placed = false;
        for (int i = 0; i < ids.Count; ++i)
        {
            EquipItem wornItem = FindItem(table, ids[i]);
            if (wornItem != null && wornItem.type == item.type)
            {
                ids[i] = item.id.ToString();
                placed = true;
            }
        }
        if (!placed)
            ids.Add(item.id.ToString());
        worn = string.Join("|", ids.ToArray());
        Debug.Log("AvatarModel: dancer " + userId + " wears " + worn);
    }

    List<string> WornIds()
    {
        return string.IsNullOrEmpty(worn) ? new List<string>() : new List<string>(worn.Split('|'));
    }

    // An id the table does not know takes no slot.
    static EquipItem FindItem(EquipItemTable table, string id)
    {
        int value;
        EquipItem item;
        if (int.TryParse(id, System.Globalization.NumberStyles.Integer, System.Globalization.CultureInfo.InvariantCulture, out value) &&
            table.items.TryGetValue(value, out item))
            return item;
        return null;
    }

    public bool WearsSlotOf(EquipItem item)
    {
        EquipItemTable table = EquipTable();
        foreach (string id in WornIds())
        {
            EquipItem wornItem = FindItem(table, id);
            if (wornItem != null && wornItem.type == item.type)
                return true;
        }
        return false;
    }

    // The gender's plain outfit, but for its legs.
    public void WearDefaults()
    {
        EquipItemTable table = EquipTable();
        foreach (int id in XmlRows.Ids(gender ? DefaultOutfits.forTrue : DefaultOutfits.forFalse))
        {
            EquipItem item = table.GetItem(id);
            if (item.type != EquipItem.LegsType)
                WearItem(item);
        }
    }

    public bool AttachAccessory(EquipItem item)
    {
        if (accessory != null)
        {
            OrvunEngine.Object.Destroy(accessory);
            accessory = null;
        }
        StartCoroutine(EquipModelRoutine(item));
        return true;
    }

    public bool LoadEquipModel(EquipItem item) { return AttachAccessory(item); }

    public Transform FindPart(string partName) { return FindPartIn(built, partName); }
    public Transform FindInModel(string partName) { return FindPart(partName); }

    // Depth first, the object itself included.
    public static Transform FindPartIn(GameObject root, string partName)
    {
        if (root == null)
            return null;
        foreach (Transform candidate in root.GetComponentsInSubtree<Transform>(true))
            if (string.Equals(candidate.name, partName, StringComparison.Ordinal))
                return candidate;
        return null;
    }

    public static Transform FindIn(GameObject root, string partName) { return FindPartIn(root, partName); }

    Transform RequirePart(string partName)
    {
        Transform part = FindPart(partName);
        if (part == null)
            throw new NullReferenceException("The character of dancer " + userId + " has no part " + partName);
        return part;
    }

    public void SetPartsActive(bool active)
    {
        foreach (GameObject part in parts)
            if (part != null)
                part.SetActive(active);
    }

    public void RemovePartsOf(int id)
    {
        Debug.Log("AvatarModel: removing the parts of " + id);
        if (built == null)
            return;
        string partName = id.ToString();
        List<GameObject> doomed = new List<GameObject>();
        foreach (Transform child in built.transform)
            if (child.name == partName)
                doomed.Add(child.gameObject);
        foreach (GameObject child in doomed)
        {
            parts.Remove(child);
            OrvunEngine.Object.Destroy(child);
        }
    }

    public static bool ListHasId(IList<PairEntry> list, int id)
    {
        foreach (PairEntry entry in list)
            if (entry.int1 == id)
                return true;
        return false;
    }

    public bool OwnsItem(int id) { return ListHasId(ownedItems, id); }

    static EffectItem Effect(int id)
    {
        EffectItemTable table = PanelAccess.GetEffectItemTable();
        if (table == null)
            throw new NullReferenceException(typeof(EffectItemTable).Name);
        return table.GetItem(id);
    }

    // A timed effect goes after its duration; any other stays on its part.
    public void PlayEffect(int id) { ShowPartEffect(Effect(id)); }

    public void ShowPartEffect(EffectItem effect)
    {
        if (effect.duration > 0)
        {
            StartCoroutine(PartEffectRoutine(effect));
            return;
        }
        Transform part = RequirePart(effect.attachTarget);
        EffectSpawner.Place(EffectSpawner.Instantiate(effect), part, effect.id);
    }

    // The follower stays unparented: LateUpdate keeps it under the character.
    public void AttachEffect(int id)
    {
        if (follower != null)
        {
            OrvunEngine.Object.Destroy(follower);
            follower = null;
        }
        EffectItem effect = Effect(id);
        follower = EffectSpawner.Instantiate(effect);
        anchor = RequirePart(DancerNames.EffectAnchor);
        follower.name = effect.id.ToString();
        follower.transform.localPosition = Vector3.zero;
    }

    public void PlayAppearance()
    {
        if (built == null)
            throw new NullReferenceException("The dancer " + userId + " has no character to show appearing");
        if (appearing)
            return;
        appearing = true;
        StartCoroutine(TransitionRoutine());
    }

    public void PlayTransition() { PlayAppearance(); }

    public void ClearAppearing() { appearing = false; }

    void LateUpdate()
    {
        if (follower == null || anchor == null || built == null)
            return;
        Vector3 at = anchor.position;
        follower.transform.position = new Vector3(at.x, built.transform.position.y, at.z);
    }

    // A stopped coroutine never reaches its finally: the sequence is ended here too.
    void OnDisable()
    {
        StopAllCoroutines();
        EndAppearance();
    }

    // A copy plays the appearance clip, followed by the follower, while the character is hidden.
    public IEnumerator TransitionRoutine()
    {
        try
        {
            appearanceCopy = Instantiate(built) as GameObject;
            if (appearanceCopy != null)
            {
                anchor = FindPartIn(appearanceCopy, DancerNames.EffectAnchor);
                if (anchor == null)
                    throw new NullReferenceException("The copy of dancer " + userId + " has no part " + DancerNames.EffectAnchor);
                appearanceCopy.animation.CrossFade(DancerNames.AppearanceClip);
            }
            foreach (Renderer shown in GetComponentsInSubtree<Renderer>(true))
                if (shown.enabled)
                {
                    shown.enabled = false;
                    hiddenRenderers.Add(shown);
                }
            SetPartsActive(false);
            yield return new WaitForSeconds(kAppearanceSeconds);
        }
        finally
        {
            EndAppearance();
        }
    }

    // Everything the sequence changed comes back, once.
    void EndAppearance()
    {
        if (!appearing && appearanceCopy == null && hiddenRenderers.Count == 0)
            return;
        SetPartsActive(true);
        appearing = false;
        foreach (Renderer hidden in hiddenRenderers)
            if (hidden != null)
                hidden.enabled = true;
        hiddenRenderers.Clear();
        anchor = FindPart(DancerNames.EffectAnchor);
        if (appearanceCopy != null)
            OrvunEngine.Object.Destroy(appearanceCopy);
        appearanceCopy = null;
    }

    // The part is found before the copy is made, so a missing one leaves no stray copy behind.
    public IEnumerator PartEffectRoutine(EffectItem effect)
    {
        Transform part = RequirePart(effect.attachTarget);
        GameObject copy = EffectSpawner.Instantiate(effect);
        EffectSpawner.Place(copy, part, effect.id);
        yield return new WaitForSeconds(effect.duration);
        OrvunEngine.Object.Destroy(copy);
    }

    public IEnumerator EquipModelRoutine(EquipItem item)
    {
        OrvunEngine.Object prefab = PanelAccess.GetBundleLoader().GetMainAsset(ContentUrls.EquipBundleUrl(item.assetName));
        Transform part = RequirePart(item.attachTarget);
        GameObject copy = prefab != null ? Instantiate(prefab) as GameObject : null;
        if (copy == null)
            throw new NullReferenceException("The bundle " + item.assetName + " holds no accessory");
        copy.name = item.id.ToString();
        copy.transform.parent = part;
        copy.transform.localPosition = Vector3.zero;
        copy.transform.localScale = kAccessoryScale;
        copy.transform.localEulerAngles = part.localEulerAngles;
        accessory = copy;
        yield break;
    }
}
}

// The save record as the game's C# peers declare it, run through Mono's BinaryFormatter: writes
// sample save files with a text dump of their values, checks files written by our serialiser
// against their dumps, and times the formatter for the benchmark.
//
//   SaveFileInterop write DIR          writes DIR/<case>.dat and DIR/<case>.txt for every case
//   SaveFileInterop read DIR NAME...   reads DIR/NAME.dat, compares with DIR/NAME.txt
//   SaveFileInterop time ITEMS ROUNDS  prints microseconds per save and per restore
using System;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[assembly: AssemblyVersion("1.0.0.0")]

[Serializable]
public class MyLevelData {
    public float[] arrayOfPositionsX;
    public float[] arrayOfPositionsY;
    public float[] arrayOfPositionsZ;
    public float[] arrayOfLocalScaleX;
    public int[] arrayOfBaseSortingOrder;
    public string[] arrayOfSortingLayerName;
    public bool[] arrayOfIsAllowToDrag;
    public bool[] arrayOfActiveStatus;
    public int[] arrayOfGeneratorObjectUsed;
    public bool[] arrayOfSwitcherObjectsUsed;
    public int[] arrayOfStateChangerObjectsUsed;
    public serializationInfo[] arrayOfStructure;
    public float CameraX;

    public MyLevelData(int size, int allObjectSize, int generatorSize, int switcherSize, int StateChangerSize) {
        arrayOfPositionsX = new float[size];
        arrayOfPositionsY = new float[size];
        arrayOfPositionsZ = new float[size];
        arrayOfLocalScaleX = new float[size];
        arrayOfBaseSortingOrder = new int[size];
        arrayOfSortingLayerName = new string[size];
        arrayOfIsAllowToDrag = new bool[size];
        arrayOfActiveStatus = new bool[size];
        arrayOfGeneratorObjectUsed = new int[generatorSize];
        arrayOfSwitcherObjectsUsed = new bool[switcherSize];
        arrayOfStateChangerObjectsUsed = new int[StateChangerSize];
        arrayOfStructure = new serializationInfo[allObjectSize];
        CameraX = 0;
    }
}

[Serializable]
public struct serializationInfo {
    public int childIndex;
    public int parentIndex;
}

// Whatever library a file names, the two classes are ours.
sealed class AnyLibraryBinder : SerializationBinder {
    public override Type BindToType(string assemblyName, string typeName) {
        return typeof(MyLevelData).Assembly.GetType(typeName, true);
    }
}

static class Program {
    static BinaryFormatter Formatter() {
        var formatter = new BinaryFormatter();
        formatter.Binder = new AnyLibraryBinder();
        return formatter;
    }

    static string Bits(float value) {
        return BitConverter.ToInt32(BitConverter.GetBytes(value), 0).ToString("x8");
    }

    static string Text(string value) {
        return value == null ? "null" : "s:" + BitConverter.ToString(Encoding.UTF8.GetBytes(value)).Replace("-", "").ToLowerInvariant();
    }

    static void Line<T>(StringBuilder dump, string name, T[] values, Func<T, string> show) {
        dump.Append(name);
        if (values == null) {
            dump.Append(" null\n");
            return;
        }
        dump.Append(' ').Append(values.Length).Append(':');
        foreach (T value in values)
            dump.Append(' ').Append(show(value));
        dump.Append('\n');
    }

    // One line per member, floats as their bits, strings as UTF-8 in hex.
    static string Dump(MyLevelData data) {
        var dump = new StringBuilder();
        Line(dump, "arrayOfPositionsX", data.arrayOfPositionsX, Bits);
        Line(dump, "arrayOfPositionsY", data.arrayOfPositionsY, Bits);
        Line(dump, "arrayOfPositionsZ", data.arrayOfPositionsZ, Bits);
        Line(dump, "arrayOfLocalScaleX", data.arrayOfLocalScaleX, Bits);
        Line(dump, "arrayOfBaseSortingOrder", data.arrayOfBaseSortingOrder, v => v.ToString());
        Line(dump, "arrayOfSortingLayerName", data.arrayOfSortingLayerName, Text);
        Line(dump, "arrayOfIsAllowToDrag", data.arrayOfIsAllowToDrag, v => v ? "1" : "0");
        Line(dump, "arrayOfActiveStatus", data.arrayOfActiveStatus, v => v ? "1" : "0");
        Line(dump, "arrayOfGeneratorObjectUsed", data.arrayOfGeneratorObjectUsed, v => v.ToString());
        Line(dump, "arrayOfSwitcherObjectsUsed", data.arrayOfSwitcherObjectsUsed, v => v ? "1" : "0");
        Line(dump, "arrayOfStateChangerObjectsUsed", data.arrayOfStateChangerObjectsUsed, v => v.ToString());
        Line(dump, "arrayOfStructure", data.arrayOfStructure, v => v.childIndex + "/" + v.parentIndex);
        dump.Append("CameraX ").Append(Bits(data.CameraX)).Append('\n');
        return dump.ToString();
    }

    static float FromBits(uint bits) {
        return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0);
    }

    static MyLevelData Items(int items) {
        var data = new MyLevelData(items, items, items / 10, items / 10, items / 10);
        string[] layers = { "Default", "Character_Layer", "Drag_Layer" };
        for (int i = 0; i < items; i++) {
            data.arrayOfPositionsX[i] = i * 0.25f - 40;
            data.arrayOfPositionsY[i] = -i * 0.5f;
            data.arrayOfPositionsZ[i] = i % 7;
            data.arrayOfLocalScaleX[i] = 1 + i % 3 * 0.1f;
            data.arrayOfBaseSortingOrder[i] = i * 3 - 500;
            data.arrayOfSortingLayerName[i] = layers[i % 3];
            data.arrayOfIsAllowToDrag[i] = i % 2 == 0;
            data.arrayOfActiveStatus[i] = i % 5 != 0;
            data.arrayOfStructure[i].childIndex = i;
            data.arrayOfStructure[i].parentIndex = i / 2 - 1;
        }
        for (int j = 0; j < items / 10; j++) {
            data.arrayOfGeneratorObjectUsed[j] = j;
            data.arrayOfSwitcherObjectsUsed[j] = j % 3 == 0;
            data.arrayOfStateChangerObjectsUsed[j] = j % 4;
        }
        data.CameraX = 12.75f;
        return data;
    }

    static MyLevelData Special() {
        var data = new MyLevelData(8, 3, 2, 3, 2);
        uint[] bits = { 0x7fc00000, 0x7f800000, 0xff800000, 0x80000000, 0x00000001, 0x7f7fffff, 0xbf800000, 0xffc00001 };
        for (int i = 0; i < 8; i++) {
            data.arrayOfPositionsX[i] = FromBits(bits[i]);
            data.arrayOfPositionsY[i] = FromBits(bits[(i + 1) % 8]);
            data.arrayOfPositionsZ[i] = FromBits(bits[(i + 2) % 8]);
            data.arrayOfLocalScaleX[i] = FromBits(bits[(i + 3) % 8]);
            data.arrayOfBaseSortingOrder[i] = i % 2 == 0 ? int.MinValue + i : int.MaxValue - i;
            data.arrayOfIsAllowToDrag[i] = i % 3 == 0;
            data.arrayOfActiveStatus[i] = i % 3 == 1;
        }
        data.arrayOfSortingLayerName = new string[] { "Default", null, "Default", "", "Grün \ud83d\udc04", null, null, "Default" };
        data.arrayOfGeneratorObjectUsed = new int[] { -1, 7 };
        data.arrayOfSwitcherObjectsUsed = new bool[] { true, false, true };
        data.arrayOfStateChangerObjectsUsed = new int[] { 0, 3 };
        data.arrayOfStructure[0].childIndex = 0;
        data.arrayOfStructure[0].parentIndex = -1;
        data.arrayOfStructure[1].childIndex = 1;
        data.arrayOfStructure[1].parentIndex = 0;
        data.arrayOfStructure[2].childIndex = 1;
        data.arrayOfStructure[2].parentIndex = 1;
        data.CameraX = FromBits(0x80000000);
        return data;
    }

    static MyLevelData NullRuns() {
        var data = new MyLevelData(600, 0, 0, 0, 0);
        for (int i = 0; i < 600; i++)
            data.arrayOfSortingLayerName[i] = i == 1 || i == 4 || i == 300 || i == 599 ? "Default" : null;
        return data;
    }

    static MyLevelData NullArrays() {
        var data = new MyLevelData(2, 1, 0, 0, 0);
        data.arrayOfPositionsY = null;
        data.arrayOfSortingLayerName = null;
        data.arrayOfStructure = null;
        data.arrayOfSwitcherObjectsUsed = null;
        data.CameraX = -3.5f;
        return data;
    }

    static void Write(string folder) {
        var cases = new[] {
            Tuple.Create("empty", new MyLevelData(0, 0, 0, 0, 0)),
            Tuple.Create("ten", Items(10)),
            Tuple.Create("special", Special()),
            Tuple.Create("null-runs", NullRuns()),
            Tuple.Create("null-arrays", NullArrays()),
            Tuple.Create("long", Items(100000)),
        };
        foreach (var c in cases) {
            using (var file = File.Create(Path.Combine(folder, c.Item1 + ".dat")))
                Formatter().Serialize(file, c.Item2);
            File.WriteAllText(Path.Combine(folder, c.Item1 + ".txt"), Dump(c.Item2));
        }
    }

    static int Read(string folder, string[] names) {
        int failures = 0;
        foreach (string name in names) {
            MyLevelData data;
            using (var file = File.OpenRead(Path.Combine(folder, name + ".dat")))
                data = (MyLevelData)Formatter().Deserialize(file);
            string expected = File.ReadAllText(Path.Combine(folder, name + ".txt"));
            string actual = Dump(data);
            if (actual == expected) {
                Console.WriteLine(name + ": same");
                continue;
            }
            failures++;
            string[] want = expected.Split('\n'), got = actual.Split('\n');
            for (int i = 0; i < Math.Min(want.Length, got.Length); i++)
                if (want[i] != got[i]) {
                    Console.WriteLine(name + ": differs on line " + (i + 1) + ": expected " + Shorten(want[i]) + ", read " + Shorten(got[i]));
                    break;
                }
        }
        return failures == 0 ? 0 : 1;
    }

    static string Shorten(string line) {
        return line.Length <= 200 ? line : line.Substring(0, 200) + "...";
    }

    static int Time(int items, int rounds) {
        MyLevelData data = Items(items);
        var buffer = new MemoryStream();
        BinaryFormatter formatter = Formatter();
        for (int i = 0; i < Math.Max(1, rounds / 10); i++) {
            buffer.SetLength(0);
            formatter.Serialize(buffer, data);
            buffer.Position = 0;
            formatter.Deserialize(buffer);
        }
        var save = new Stopwatch();
        var restore = new Stopwatch();
        for (int i = 0; i < rounds; i++) {
            buffer.SetLength(0);
            save.Start();
            formatter.Serialize(buffer, data);
            save.Stop();
            buffer.Position = 0;
            restore.Start();
            formatter.Deserialize(buffer);
            restore.Stop();
        }
        Console.WriteLine("mono items={0} bytes={1} save_us={2:F2} restore_us={3:F2}", items, buffer.Length,
                          save.Elapsed.TotalMilliseconds * 1000 / rounds, restore.Elapsed.TotalMilliseconds * 1000 / rounds);
        return 0;
    }

    static int Main(string[] args) {
        if (args.Length == 2 && args[0] == "write") {
            Write(args[1]);
            return 0;
        }
        if (args.Length >= 3 && args[0] == "read")
            return Read(args[1], args.Skip(2).ToArray());
        if (args.Length == 3 && args[0] == "time")
            return Time(int.Parse(args[1]), int.Parse(args[2]));
        Console.Error.WriteLine("usage: SaveFileInterop write DIR | read DIR NAME... | time ITEMS ROUNDS");
        return 2;
    }
}

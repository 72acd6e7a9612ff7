// Checks each book given as the shops' checker does, all in one Java process, since the checker takes seconds to start
// and several cores to warm up. What the checker says of a book goes to the book's name with ".log"; a book that fails
// gets a line with the checker's status there too, so that an empty log means a clean book.
import com.adobe.epubcheck.tool.EpubChecker;
import java.io.FileOutputStream;
import java.io.PrintStream;

public class CheckBooks {
    public static void main(String[] books) throws Exception {
        PrintStream out = System.out, err = System.err;
        for (String book : books) {
            try (PrintStream log = new PrintStream(new FileOutputStream(book + ".log"), true, "UTF-8")) {
                System.setOut(log);
                System.setErr(log);
                int status = new EpubChecker().run(new String[] {"-q", book});
                if (status != 0)
                    log.println("The checker's status: " + status);
            } finally {
                System.setOut(out);
                System.setErr(err);
            }
        }
    }
}
